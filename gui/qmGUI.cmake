# The GUI program.
add_executable(qmGUI ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_include_directories(qmGUI PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(qmGUI PRIVATE kyv_gui_startup kyv_platform_instance)
# The features above the start-up.
target_link_libraries(qmGUI PRIVATE kyv_gui_operator kyv_gui_engineer kyv_gui_setup
                                    kyv_gui_training kyv_gui_deviceeditor)
target_link_libraries(qmGUI PRIVATE kyv_gui_results kyv_gui_preferences)
