# Checks that every #include "folder/..." in the program's folders names a folder below it:
#   cmake -DSOURCE_DIR=<source> -P cmake/CheckIncludes.cmake
# Each folder lists the folders it may include; a folder not listed here is not checked.

cmake_minimum_required(VERSION 3.25)

set(may_include_common "")
set(may_include_textconv common)
set(may_include_officerfile textconv common)
set(may_include_document officerfile textconv common)
set(may_include_exchange document officerfile textconv common)
set(may_include_cli exchange document officerfile textconv common)
set(may_include_editor document officerfile textconv common)
set(may_include_portraits textconv common)
set(may_include_resources "")
set(may_include_about resources common)
set(may_include_app about portraits editor exchange document officerfile textconv common resources)
set(may_include_tools portraits officerfile textconv common)
set(folders common textconv officerfile document exchange cli editor portraits resources about app
    tools)

set(violations "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp)
    foreach(src IN LISTS sources)
        file(STRINGS ${src} includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[A-Za-z0-9_]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([A-Za-z0-9_]+)/.*" "\\1" target
                "${line}")
            if(NOT target STREQUAL folder AND NOT target IN_LIST may_include_${folder})
                file(RELATIVE_PATH rel ${SOURCE_DIR} ${src})
                string(APPEND violations "  ${rel}: ${line}  (${folder}/ may include: "
                    "${may_include_${folder}})\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes that run from a lower folder to a higher one:\n${violations}")
endif()
message(STATUS "Every include points down")
