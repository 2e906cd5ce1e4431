# kyv_idl_generate(IDL <file> [OPERATIONS <file>] OUTPUTS <variable>)
# Runs tools/idlgen on an interface definition file at build time; the files
# land in ${PROJECT_BINARY_DIR}/generated/<Library>/ (on every library's
# include path). Without OPERATIONS: the bus layer; with it (the operations
# file beside the definition file): the engine side, each interface's
# operations and forwarder. Sets <variable> to the generated files.
function(kyv_idl_generate)
  cmake_parse_arguments(A "" "IDL;OPERATIONS;OUTPUTS" "" ${ARGN})
  set(tool_dir ${PROJECT_SOURCE_DIR}/tools/idlgen)
  set(out_dir ${PROJECT_BINARY_DIR}/generated)
  file(GLOB tool_sources CONFIGURE_DEPENDS ${tool_dir}/*.py)
  set(part "")
  if(A_OPERATIONS)
    set(part --operations ${A_OPERATIONS})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${A_IDL} ${A_OPERATIONS}
    ${tool_sources})
  execute_process(
    COMMAND ${Python3_EXECUTABLE} ${tool_dir}/idlgen.py --list ${part} ${A_IDL}
    OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_VARIABLE problem RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "idlgen cannot read ${A_IDL}: ${problem}")
  endif()
  set(name "bus layer")
  if(A_OPERATIONS)
    set(name "engine's operations and forwarders")
  endif()
  set(files "")
  foreach(f IN LISTS listed)
    list(APPEND files ${out_dir}/${f})
  endforeach()
  add_custom_command(
    OUTPUT ${files}
    COMMAND ${Python3_EXECUTABLE} ${tool_dir}/idlgen.py ${part} ${A_IDL} ${out_dir}
    DEPENDS ${A_IDL} ${A_OPERATIONS} ${tool_sources}
    COMMENT "Generating the ${name} from ${A_IDL}"
    VERBATIM)
  set(${A_OUTPUTS} ${files} PARENT_SCOPE)
endfunction()
