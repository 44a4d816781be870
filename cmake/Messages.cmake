# record_message_file(<target-name> <source> <OUTPUT-FILENAME>)
#
# Compiles a message source (see tools/msgc/msgc.cpp for its format) into
# ${RECORD_DATA_DIR}/<OUTPUT-FILENAME> at build time, as part of the default
# build under the new target <target-name>, and installs the file to
# share/record, where DosGetMessage finds it.
function(record_message_file target source output)
  get_filename_component(source_path ${source} ABSOLUTE)
  set(output_path ${RECORD_DATA_DIR}/${output})
  add_custom_command(
    OUTPUT ${output_path}
    COMMAND msgc ${source_path} ${output_path}
    DEPENDS msgc ${source_path}
    COMMENT "Compiling message file ${output}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output_path})
  install(FILES ${output_path} DESTINATION ${CMAKE_INSTALL_DATADIR}/record)
endfunction()
