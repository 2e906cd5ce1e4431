/*
 * Keeps the one in-memory table of odd component types and their rulers, with the lookups, edits
 * and summary that work on it. Types and rulers sit in two arrays, and a type owns the rulers from
 * firstRuler up to but not including rulerEnd. add_odd_part_type makes a type current and
 * add_odd_ruler appends to the current type, so a type's rulers must be added before the next type
 * is opened. The first lookup reads the file through load_odd_parts, which fills the table through
 * these same two functions.
 */
#include "engine/board/legacy/cad/OddParts.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace
{

constexpr std::size_t kNameLength = 19;
constexpr std::size_t kCommentLength = 37;

// A name cut to its field, with a log line when that loses characters.
std::string FitName(const std::string& name, const char* what)
{
    if (name.size() <= kNameLength)
        return name;
    log_printf("odd parts: %s <%s> cut to %d characters", what, name.c_str(),
               static_cast<int>(kNameLength));
    return name.substr(0, kNameLength);
}

// One word of at most 37 characters: cut at the first blank or control.
std::string OneWord(const std::string& comment)
{
    // The cut to 37 characters comes first, then the cut at the first blank: "left comb" is kept
    // as "left". With blanks and line ends gone, the comment cannot break the line it is written
    // on in the file.
    std::string word = comment.substr(0, kCommentLength);
    // The character is taken as unsigned because iscntrl is undefined for negative values, and a
    // signed char above 127 would also pass the blank test.
    const auto end = std::find_if(word.begin(), word.end(),
                                  [](unsigned char c) { return c <= ' ' || std::iscntrl(c) != 0; });
    word.erase(end, word.end());
    return word;
}

} // namespace

namespace kyv::cad
{

OddPartsTable& odd_parts_table()
{
    // Both arrays get their full size at the first call, so the code indexes them directly and
    // moves the counts instead of growing them.
    static OddPartsTable table = []
    {
        OddPartsTable made;
        made.types.resize(kMaxOddTypes);
        made.rulers.resize(kMaxOddRulers);
        return made;
    }();
    return table;
}

void reset_odd_parts()
{
    OddPartsTable& table = odd_parts_table();
    table.types.assign(kMaxOddTypes, OddPartType{});
    table.rulers.assign(kMaxOddRulers, OddRuler{});
    table.typeCount = 0;
    table.rulerCount = 0;
    table.rulersRead = 0;
    // With no current type, add_odd_ruler refuses rulers until a type has been added.
    table.currentType = -1;
    table.loadNeeded = true;
    table.changed = false;
}

} // namespace kyv::cad

using kyv::cad::odd_parts_table;
using kyv::cad::OddPartsTable;

// Gives the index of the named type. For an unknown name the result depends on lookupOnly: nonzero
// gives -1, zero gives the next free slot, or -1 when all 128 are taken. A caller passing zero
// must therefore compare the result with typeCount to tell a new slot from a found type.
int find_odd_part(const std::string& typeName, int lookupOnly)
{
    OddPartsTable& table = odd_parts_table();
    if (table.loadNeeded)
        load_odd_parts();
    // Deleted types have an empty name, so an empty search text would otherwise match one of them.
    if (!typeName.empty())
    {
        for (int t = 0; t < table.typeCount; ++t)
        {
            if (table.types[static_cast<size_t>(t)].name == typeName)
                return t;
        }
    }
    if (lookupOnly != 0)
        return -1;
    return table.typeCount < kyv::cad::kMaxOddTypes ? table.typeCount : -1;
}

// Adds a type or redefines the one of the same name, and makes it current. The result is the
// number of types, not the index; -1 means that the table is full. A redefined type starts again
// with no rulers, and its former ones stay in the ruler array without an owner.
int add_odd_part_type(const std::string& name, int angle, int report, int xOffset, int yOffset,
                      const std::string& comment)
{
    OddPartsTable& table = odd_parts_table();
    // The name is cut before the lookup, so a long name finds the entry that was stored under its
    // cut form.
    const std::string typeName = FitName(name, "type name");
    const int index = find_odd_part(typeName, 0);
    if (index < 0)
    {
        if (report != 0)
            ConsolePrintf("Error: Too Many ODD Component Types Loaded\n");
        // Rulers that follow a refused type are then refused too, instead of joining the type
        // before it.
        table.currentType = -1;
        return -1;
    }
    log_printf("about to add %s to the odd parts database at %d, com= %s", typeName.c_str(), index,
               comment.c_str());
    kyv::cad::OddPartType& type = table.types[static_cast<size_t>(index)];
    type.name = typeName;
    type.comment = OneWord(comment);
    // The range starts empty at the end of the ruler array. A type opened at rulerCount 12 and
    // given three rulers ends with firstRuler 12 and rulerEnd 15.
    type.firstRuler = table.rulerCount;
    type.rulerEnd = table.rulerCount;
    type.angle = angle;
    type.xOffset = xOffset;
    type.yOffset = yOffset;
    table.currentType = index;
    log_printf("Type %8s (%3d) loaded at %3d (Index= %d of %d)", typeName.c_str(), angle, index,
               index, table.typeCount);
    // A new slot raises the count; a redefined type was already counted.
    if (index == table.typeCount)
        ++table.typeCount;
    return table.typeCount;
}

// Appends a ruler to the current type and gives the total number of rulers in the table, or -1
// when there is no current type or no room.
int add_odd_ruler(int x, int y, int dx, int dy, int angle, const std::string& name)
{
    OddPartsTable& table = odd_parts_table();
    if (table.currentType < 0)
    {
        ConsolePrintf("Error: No Type name found for ruler %d\n", -1);
        return -1;
    }
    if (table.rulerCount >= kyv::cad::kMaxOddRulers)
    {
        log_printf("Error: odd ruler %s refused: the table holds %d rulers", name.c_str(),
                   kyv::cad::kMaxOddRulers);
        return -1;
    }
    log_printf("adding odd ruler %s to the database", name.c_str());
    table.rulers[static_cast<size_t>(table.rulerCount)] = {x,  y,     dx,
                                                           dy, angle, FitName(name, "ruler name")};
    ++table.rulerCount;
    // Moving the end is enough because the current type's rulers are the last ones in the array.
    table.types[static_cast<size_t>(table.currentType)].rulerEnd = table.rulerCount;
    return table.rulerCount;
}

// The entry's name is cleared, the file is written without nameless types, and the file is read
// back, which packs the remaining rulers from 0. Reading before writing would bring the type back.
// The result is 0 whether or not the type was found.
int delete_odd_part(const std::string& typeName)
{
    const int index = find_odd_part(typeName, 1);
    if (index < 0)
        return 0;
    odd_parts_table().types[static_cast<size_t>(index)].name.clear();
    ConsolePrintf("\n  Odd Component Type %s deleted\n", typeName.c_str());
    write_odd_parts();
    load_odd_parts();
    return 0;
}

// Adds the type's offsets to *x and *y. The stored offsets count steps of 100 microns, so an
// offset of 5 is converted from 500 microns to pixels, and the fraction is dropped. An unknown
// type gives -1; a missing scale leaves both values as they were but still gives the type's index.
int comb_offsets(const std::string& typeName, const std::string& componentName, int* x, int* y)
{
    const int index = find_odd_part(typeName, 1);
    if (index < 0)
    {
        log_printf("comb offsets for %8s (%8s) Not Found ", typeName.c_str(),
                   componentName.c_str());
        return -1;
    }
    const kyv::cad::OddPartType& type = odd_parts_table().types[static_cast<size_t>(index)];
    const ScaleLink& scales = scale_link();
    const std::optional<double> px = scales.MicronsToPixelsX(100.0 * type.xOffset);
    const std::optional<double> py = scales.MicronsToPixelsY(100.0 * type.yOffset);
    if (!px.has_value() || !py.has_value())
    {
        log_printf("comb offsets for %8s (%8s): scales not available", typeName.c_str(),
                   componentName.c_str());
        return index;
    }
    *x += static_cast<int>(*px);
    *y += static_cast<int>(*py);
    log_printf("comb offsets for %8s (%8s) is %4d %4d", typeName.c_str(), componentName.c_str(),
               type.xOffset, type.yOffset);
    return index;
}

void odd_parts_summary()
{
    OddPartsTable& table = odd_parts_table();
    if (table.loadNeeded)
        load_odd_parts();
    int live = 0;
    for (int t = 0; t < table.typeCount; ++t)
        live += table.types[static_cast<size_t>(t)].name.empty() ? 0 : 1;
    ConsolePrintf("Summary of the %d Odd components on the KT/4 system\n\n", live);
    for (int t = 0; t < table.typeCount; ++t)
    {
        const kyv::cad::OddPartType& type = table.types[static_cast<size_t>(t)];
        if (type.name.empty())
            continue;
        // The rulers' extent, counted from the component's centre.
        long long left = 0, right = 0, low = 0, high = 0;
        for (int r = type.firstRuler; r < type.rulerEnd && r < table.rulerCount; ++r)
        {
            const kyv::cad::OddRuler& ruler = table.rulers[static_cast<size_t>(r)];
            // The limits start at 0, so the extent takes in the component's centre: a single ruler
            // at x = 50 with dx = 20 gives a DX of 60, not 20.
            left = std::min(left, static_cast<long long>(ruler.x) - ruler.dx / 2);
            right = std::max(right, static_cast<long long>(ruler.x) + ruler.dx / 2);
            low = std::min(low, static_cast<long long>(ruler.y) - ruler.dy / 2);
            high = std::max(high, static_cast<long long>(ruler.y) + ruler.dy / 2);
        }
        ConsolePrintf("Name: %8s,  Angle= %3d,  %3d Rulers, DX= %5lld Dy= %5lld, XO= %6d, YO= "
                      "%6d\n",
                      type.name.c_str(), type.angle, type.rulerEnd - type.firstRuler, right - left,
                      high - low, type.xOffset, type.yOffset);
    }
    ConsolePrintf("\n");
}
