# The code tables lie beside every program and test, which read them from their own folder,
# and beside the installed program.
set(veltrane_code_table_files jis2gbk.tbl jis2gbk-addon.tbl)
set(veltrane_code_table_copies)
foreach(table IN LISTS veltrane_code_table_files)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${table}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_CURRENT_LIST_DIR}/${table}
            ${CMAKE_BINARY_DIR}/bin/${table}
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${table}
        COMMENT "Copying ${table} beside the programs"
        VERBATIM)
    list(APPEND veltrane_code_table_copies ${CMAKE_BINARY_DIR}/bin/${table})
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/${table} DESTINATION ${VELTRANE_INSTALL_APPDIR})
endforeach()
add_custom_target(veltrane_code_tables ALL DEPENDS ${veltrane_code_table_copies})
# Whatever converts text links the conversion library, so building it brings the tables along.
add_dependencies(veltrane_textconv veltrane_code_tables)
