# record_resources(<target> <source>... [MODULE <name>] [INCLUDE_DIRS <dir>...])
#
# Compiles resource sources (see tools/rescomp/rescomp.cpp for their format)
# into one generated C++ file added to <target>, which registers the
# resources with the platform layer at start-up under the module <name>:
# none (the default) for the program itself (module handle 0), "B2BASE" for
# the support library.  Headers the sources #include are tracked, so a
# changed id rebuilds the table.
#
# Whoever links <target> - directly or through other libraries - also gets
# the registration: the generated file exports an anchor function that the
# linker is told to keep, so a static library's otherwise unreferenced
# resource object is not dropped.
function(record_resources target)
  cmake_parse_arguments(ARG "" "MODULE" "INCLUDE_DIRS" ${ARGN})
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "record_resources(${target}): no sources")
  endif()
  set(sources "")
  foreach(source ${ARG_UNPARSED_ARGUMENTS})
    get_filename_component(path ${source} ABSOLUTE)
    list(APPEND sources ${path})
  endforeach()
  list(GET sources 0 first)
  get_filename_component(stem ${first} NAME_WE)
  string(MAKE_C_IDENTIFIER "plat_resources_${target}_${stem}" anchor)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_resources.cpp)
  set(include_args "")
  foreach(dir ${ARG_INCLUDE_DIRS})
    get_filename_component(dir_path ${dir} ABSOLUTE)
    list(APPEND include_args -I ${dir_path})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND rescomp --module "${ARG_MODULE}" --anchor ${anchor} -o ${output} --depfile ${output}.d
            ${include_args} ${sources}
    DEPENDS rescomp ${sources}
    DEPFILE ${output}.d
    COMMENT "Compiling resources ${stem} of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  target_link_options(${target} INTERFACE "LINKER:--undefined=${anchor}")
endfunction()
