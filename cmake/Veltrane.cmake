# Helpers shared by the folders' CMake files.

# One static library per folder, from every source file in it (less the ones excluded).
function(veltrane_folder_library name)
    cmake_parse_arguments(ARG "" "" "EXCLUDE;LINK;GLOB" ${ARGN})
    if(NOT ARG_GLOB)
        set(ARG_GLOB *.cpp *.h)
    endif()
    set(patterns)
    foreach(g IN LISTS ARG_GLOB)
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/${g})
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    foreach(ex IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ex}")
    endforeach()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LINK})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# Installs a program beside the code tables in the program folder, with a link in bin/: the
# programs read their tables (and the editor its setting) beside their own executable.
function(veltrane_install_program target)
    set(name $<TARGET_FILE_NAME:${target}>)
    install(TARGETS ${target} RUNTIME DESTINATION ${VELTRANE_INSTALL_APPDIR})
    install(CODE "
        set(bindir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(MAKE_DIRECTORY \"\${bindir}\")
        file(CREATE_LINK \"../${VELTRANE_INSTALL_APPDIR}/${name}\" \"\${bindir}/${name}\" SYMBOLIC)
    ")
endfunction()
