# The engine program.
add_executable(Veskor ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_include_directories(Veskor PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(Veskor PRIVATE kyv_engine_comobject kyv_engine_program kyv_platform_instance
  kyv_platform_kernel kyv_engine_frame)
