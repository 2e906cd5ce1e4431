# kyv_synthetic_type_library(<test target> TYPES <n> SEED <n> DEFINE <macro> COMMENT <text>)
# Writes a synthetic component type library with make_type_library.py at
# build time, into the calling folder's build folder, and hands its path to
# the test target as the preprocessor definition <macro>.
function(kyv_synthetic_type_library test_target)
  cmake_parse_arguments(A "" "TYPES;SEED;DEFINE;COMMENT" "" ${ARGN})
  set(generator ${PROJECT_SOURCE_DIR}/tools/typelib/make_type_library.py)
  set(library ${CMAKE_CURRENT_BINARY_DIR}/synthetic_dizovid.dat)
  add_custom_command(OUTPUT ${library}
    COMMAND Python3::Interpreter ${generator} ${library} --types ${A_TYPES} --seed ${A_SEED}
    DEPENDS ${generator}
    COMMENT "${A_COMMENT}")
  add_custom_target(${test_target}_synthetic_library DEPENDS ${library})
  add_dependencies(${test_target} ${test_target}_synthetic_library)
  target_compile_definitions(${test_target} PRIVATE ${A_DEFINE}="${library}")
endfunction()
