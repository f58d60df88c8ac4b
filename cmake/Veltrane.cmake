# Helpers shared by the folders' CMake files.

# One static library per folder, from the sources its CMake file lists (a new file is added
# there by hand, so a stray file in a folder is never built by accident).
function(veltrane_folder_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINK" ${ARGN})
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "veltrane_folder_library(${name}) lists no SOURCES")
    endif()
    add_library(${name} STATIC ${ARG_SOURCES})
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

# Fails the configuration when one of `targets`, or any of our libraries it links, links QtGui
# or QtWidgets.
function(veltrane_check_widget_free)
    foreach(target IN LISTS ARGN)
        set(pending ${target})
        set(seen)
        while(pending)
            list(POP_FRONT pending t)
            if(t IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${t})
            get_target_property(links ${t} LINK_LIBRARIES)
            get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
            foreach(l IN LISTS links interface)
                if(l MATCHES "^Qt6?::(Gui|Widgets|OpenGL)")
                    message(FATAL_ERROR "${target} must link Qt Core only, but ${t} links ${l}")
                endif()
                if(l MATCHES "^veltrane_" AND TARGET ${l})
                    list(APPEND pending ${l})
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()

# A static Qt links its plugins into each program: the default ones (the windows platform, the
# image formats) by itself, the offscreen platform here, for the tests and headless runs.
function(veltrane_import_plugins target)
    get_target_property(qt_type Qt6::Core TYPE)
    if(VELTRANE_GUI AND qt_type STREQUAL "STATIC_LIBRARY")
        qt_import_plugins(${target} INCLUDE Qt6::QOffscreenIntegrationPlugin)
    endif()
endfunction()
