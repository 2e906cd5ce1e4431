#pragma once
// Device types created on the fly when a board names them: paste types
// ("pa_%dx%df%d") cloned from template types, bridge types ("wbr_%dx%d") and
// types built from a parameter string; with the paste template helpers.

#include <string>

int add_automatic_paste_type(const char* name, const char* partNumber, const char* shape);
int add_paste_type_from_parent(const char* name, const char* partNumber, const char* shape,
                               int parentIndex, int pasteValue, int leadValue);
int add_bridge_type(const char* name, const char* partNumber);
int create_type_from_string(const char* name, const char* numbers);
int format_dev_type_params(const char* name, std::string* text);
int get_dev_type_body_and_sides(const char* name, int* w, int* h, int* sides);
int find_paste_template(int* presence, int* skew, int* vertical, int* horizontal);
int get_paste_template_info(int* a, int* b);
int set_type_mvc_threshold(const char* name, int value);
void set_colour_mode(const char* letters, int mode, int presence);
int clear_paste_camdata_1();
int clear_paste_camdata_3();
int delete_types_matching(const char* pattern, int mode);
void set_database_name(const char* name);
