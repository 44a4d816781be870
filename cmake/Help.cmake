# record_help_file(<target-name> <source> <OUTPUT-FILENAME>)
#
# Compiles a help source (see tools/helpc/help_source.h for its format) into
# ${RECORD_DATA_DIR}/<OUTPUT-FILENAME> at build time, as part of the default
# build under the new target <target-name>, and installs the file to
# share/record, where the help manager finds it on the HELP path.
function(record_help_file target source output)
  get_filename_component(source_path ${source} ABSOLUTE)
  set(output_path ${RECORD_DATA_DIR}/${output})
  add_custom_command(
    OUTPUT ${output_path}
    COMMAND helpc ${source_path} ${output_path}
    DEPENDS helpc ${source_path}
    COMMENT "Compiling help file ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output_path})
  install(FILES ${output_path} DESTINATION ${CMAKE_INSTALL_DATADIR}/record)
endfunction()
