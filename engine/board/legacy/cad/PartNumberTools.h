#pragma once
// The part-number operations of the engineering tools: adding a part number
// to a type, the components whose type is unknown grouped by part number,
// the type selection list with its keys, and the letters that mark types.

#include <string>
#include <vector>

namespace kyv::cad
{

constexpr int kUnknownPartGroups = 129;

struct UnknownPartGroup
{
    std::string partNumber;
    std::string firstRow;
    std::string partClass;
    int rows = 0;
};

struct UnknownParts
{
    std::vector<UnknownPartGroup> groups;
    int rowsExamined = 1;
    int cursor = 0;
    int total = 0;
};

const UnknownParts& unknown_parts();
// The key handler of the type selection list (keys 1001 .. 1010): 1 keeps the
// list, -3 ends it with the type, -4 rebuilds it.
int type_list_key(int key, const char* type);

} // namespace kyv::cad

int add_part_number(const std::string& type, const std::string& partNumber, int ask);
int list_unknown_part_numbers();
int next_unknown_part();
// The class text of a part number ("." with `missing` set when it has none).
std::string part_number_class(const std::string& partNumber, int* missing);
char type_mark_letter(const std::string& type);
// The type chosen from the list (default "r0805"); -1 with "No_Files" when
// the library has no types, -1 when the list was left without a choice.
int selecttn(const std::string& defaultType, std::string& type, int options);
// Inspects the component now with the run's inspection mode 3 for the call
// (the mode before it is put back); the run's result, -1 when it has none.
int inspect_component_mode3(const std::string& component);
