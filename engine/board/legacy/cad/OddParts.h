#pragma once
// Odd parts: component types whose body is inspected as a set of small boxes
// ("rulers") placed about the component's centre, kept in the text file
// data/odd_parts.bin.

#include <string>
#include <vector>

namespace kyv::cad
{

constexpr int kMaxOddTypes = 128;
constexpr int kMaxOddRulers = 900;

struct OddPartType
{
    std::string name;    // at most 19 characters; empty = deleted
    std::string comment; // one word, at most 37 characters
    int firstRuler = 0;
    int rulerEnd = 0;
    int angle = 0; // the orientation the rulers were taught for
    int xOffset = 0;
    int yOffset = 0;
};

struct OddRuler
{
    int x = 0; // centre relative to the component's centre
    int y = 0;
    int dx = 0;
    int dy = 0;
    int angle = 0;
    std::string name; // at most 19 characters
};

struct OddPartsTable
{
    std::vector<OddPartType> types; // typeCount entries in use
    std::vector<OddRuler> rulers;   // rulerCount entries in use
    int typeCount = 0;
    int rulerCount = 0;
    int rulersRead = 0;
    int currentType = -1;
    bool loadNeeded = true;
    bool changed = false;
};

OddPartsTable& odd_parts_table();
// Empties the table; the next lookup reads the file again.
void reset_odd_parts();

// The file's text of the table.
std::string FormatOddParts(const OddPartsTable& table);
// Reads a file's text into the table (types found again by name, rulers from
// 0); the number of rulers.
int ParseOddParts(const std::string& text, const std::string& source);

} // namespace kyv::cad

int load_odd_parts();
int write_odd_parts();
int save_odd_parts();
int find_odd_part(const std::string& typeName, int lookupOnly);
int add_odd_part_type(const std::string& name, int angle, int report, int xOffset, int yOffset,
                      const std::string& comment);
int add_odd_ruler(int x, int y, int dx, int dy, int angle, const std::string& name);
int delete_odd_part(const std::string& typeName);
int comb_offsets(const std::string& typeName, const std::string& componentName, int* x, int* y);
// Splits the placement row into its type's rulers; the number of rulers, -1
// when the split is refused (the component then stays).
int cocf(int row, int oddIndex, int report);
void odd_parts_summary();
