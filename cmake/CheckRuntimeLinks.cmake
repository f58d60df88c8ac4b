# Checks that a built program loads no QtGui or QtWidgets library, directly or through another
# library: cmake -DPROGRAM=<path> -P cmake/CheckRuntimeLinks.cmake
# The configure-time check sees the link lists; this one sees what the linker actually recorded.

cmake_minimum_required(VERSION 3.25)

file(GET_RUNTIME_DEPENDENCIES
    EXECUTABLES ${PROGRAM}
    RESOLVED_DEPENDENCIES_VAR resolved
    UNRESOLVED_DEPENDENCIES_VAR unresolved)

set(found "")
foreach(lib IN LISTS resolved unresolved)
    get_filename_component(name ${lib} NAME)
    if(name MATCHES "^libQt6?(Gui|Widgets|OpenGL)")
        list(APPEND found ${name})
    endif()
endforeach()
if(found)
    message(FATAL_ERROR "${PROGRAM} loads ${found}; it must need Qt Core only")
endif()
list(LENGTH resolved count)
message(STATUS "${PROGRAM}: ${count} libraries, none of QtGui or QtWidgets")
