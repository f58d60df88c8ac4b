# Checks that every #include "layer/..." points down:
#   cmake -DSOURCE_DIR=<source> -P cmake/CheckIncludes.cmake
# core/ includes only core/, and inside it only the folders below its own; cli/ includes core/;
# gui/ includes core/, gui/ and the pictures of resources/; tools/ the core and tools/.

cmake_minimum_required(VERSION 3.25)

# Inside the core, each folder lists the core folders it may include besides its own.
set(core_may_include_common "")
set(core_may_include_textconv common)
set(core_may_include_officerfile textconv common)
# The change lists show a value as the exchange's FieldText writes it in the form's dialect.
set(core_may_include_exchange officerfile textconv common)
set(core_may_include_document exchange officerfile textconv common)
set(core_may_include_game textconv common)

set(may_include_cli core cli)
set(may_include_gui core gui resources)
set(may_include_resources "")
set(may_include_tools core tools)
set(layers core cli gui resources tools)

set(violations "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(src IN LISTS sources)
        file(RELATIVE_PATH rel ${SOURCE_DIR} ${src})
        if(layer STREQUAL "core")
            string(REGEX REPLACE "^core/([A-Za-z0-9_]+)/.*" "\\1" folder "${rel}")
            if(NOT DEFINED core_may_include_${folder})
                string(APPEND violations "  ${rel}: core/${folder}/ has no rule in "
                    "cmake/CheckIncludes.cmake\n")
                continue()
            endif()
        endif()
        file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Za-z0-9_]+)/.*" "\\1"
                target "${line}")
            if(layer STREQUAL "core")
                string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"core/([A-Za-z0-9_]+)/.*"
                    "\\1" target_folder "${line}")
                if(NOT target STREQUAL "core" OR (NOT target_folder STREQUAL folder
                        AND NOT target_folder IN_LIST core_may_include_${folder}))
                    string(APPEND violations "  ${rel}: ${line}  (core/${folder}/ may include: "
                        "core/ ${core_may_include_${folder}})\n")
                endif()
            elseif(NOT target STREQUAL layer AND NOT target IN_LIST may_include_${layer})
                string(APPEND violations "  ${rel}: ${line}  (${layer}/ may include: "
                    "${may_include_${layer}})\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that run from a lower folder to a higher one:\n${violations}")
endif()
message(STATUS "Every include points down")
