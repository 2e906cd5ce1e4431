#pragma once
// Maintenance of the component type library from the console and the
// database editor: create, rename and delete types, link and unlink part
// numbers, export, similar types and part numbers, type list, parameter sets.

#include <string>
#include <vector>

int create_type_from_similar(const char* similar, const char* newName);
int prompt_type_name(const char* message, char* buffer80, int mode);
int rename_type(const char* oldName, const char* newName, std::string* resultName);
int delete_type(const char* name);
int link_part_number(const char* partNumber, const char* type, int noPrompt);
int delete_part_number(const char* partNumber, const char* shape, const char* name);
int export_type(const char* name, int withPartNumbers);
int mark_type_new(const char* name);
// The new-type flag of the editor gates take_created_type_name.
void set_new_type_flag(bool on);
int take_created_type_name(std::string* name);
int log_type_record(const char* file, int mode, const char* tag, int recordIndex);
int find_similar_types(char letter, int sides, int c, int d, int pitch,
                       std::vector<std::string>* names, std::vector<int>* scores, int print);
int find_similar_part_numbers(const char* partNumber, std::vector<std::string>* partNumbers,
                              std::vector<std::string>* typeNames, std::vector<int>* scores,
                              int print);
long library_checksum();
int show_type_list(std::vector<std::string>* list);
int zero_type_params(const char* name);
int set_param16_for_letter(char letter, int value);

// The database editor's edit log: logged, printed and, when enabled,
// appended to log/edit_database.log.
void database_edit_log(const std::string& text);
void set_edit_log_enabled(bool on);
bool edit_log_enabled();
