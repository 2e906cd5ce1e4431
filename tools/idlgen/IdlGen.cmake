# kyv_idl_generate(IDL <file> OUTPUTS <variable>)
# Runs tools/idlgen on an interface definition file at build time; the files
# land in ${PROJECT_BINARY_DIR}/generated/<Library>/ (on every library's
# include path). Sets <variable> to the generated files.
function(kyv_idl_generate)
  cmake_parse_arguments(A "" "IDL;OUTPUTS" "" ${ARGN})
  set(tool_dir ${PROJECT_SOURCE_DIR}/tools/idlgen)
  set(out_dir ${PROJECT_BINARY_DIR}/generated)
  file(GLOB tool_sources CONFIGURE_DEPENDS ${tool_dir}/*.py)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_IDL} ${tool_sources})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${tool_dir}/idlgen.py --list ${A_IDL}
    OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE problem RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "idlgen cannot read ${A_IDL}: ${problem}")
  endif()
  set(files "")
  foreach(f IN LISTS listed)
    list(APPEND files ${out_dir}/${f})
  endforeach()
  add_custom_command(
    OUTPUT ${files}
    COMMAND ${Python3_EXECUTABLE} ${tool_dir}/idlgen.py ${A_IDL} ${out_dir}
    DEPENDS ${A_IDL} ${tool_sources}
    COMMENT "Generating the bus layer from ${A_IDL}"
    VERBATIM)
  set(${A_OUTPUTS} ${files} PARENT_SCOPE)
endfunction()
