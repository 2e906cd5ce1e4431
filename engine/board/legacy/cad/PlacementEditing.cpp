/*
 * Changes the rows of the shared placement table: it sorts them, renames duplicates, marks
 * deletions, edits types, angles and places, and appends rows. Rows are addressed by index below
 * d_count, and a deletion sets a flag while the row stays, so the other indices hold. Sorting
 * takes two calls, make_sort_keys and then reorder_plx_devices. whiten_plx_file and kill_component
 * load the table before they change it and write it afterwards; the other edits stay in memory
 * until a caller saves.
 */
#include "engine/board/legacy/cad/PlacementEditing.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/CadNames.h"
#include "engine/board/legacy/program/PlacementLoad.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/OlderConsole.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/CheckedMath.h"

#include <algorithm>
#include <set>
#include <unordered_map>

namespace
{

// Longest texts kept in a row's fields; longer texts are cut, not refused.
constexpr std::size_t kNameLength = 49;
constexpr std::size_t kTypeLength = 79;
constexpr std::size_t kTextLength = 127;
constexpr std::size_t kFileNameLength = 63;

dev& Device(int i)
{
    return thePlacementTable.devs[static_cast<size_t>(i)];
}

// Looks the name up in lower case. The callers take a negative result as not found.
int Find(const std::string& name)
{
    return find_plx_device(legacy_text::Lower(name).c_str());
}

// The field's text, cut to its length with a log line.
std::string Fit(const std::string& text, std::size_t length, const char* field)
{
    if (text.size() <= length)
        return text;
    log_printf("add_plx_device: %s <%s> cut to %d characters", field, text.c_str(),
               static_cast<int>(length));
    return text.substr(0, length);
}

} // namespace

// Gives each row the key 2400 * y + x with its index, which orders by y first and then by x as
// long as x stays within 0 .. 2399. A row at x 2399, y 1 has key 4799 and comes before one at x
// 100, y 2 with 4900. The long long factor keeps large y values from overflowing.
void make_sort_keys()
{
    PlacementTable& table = thePlacementTable;
    for (int i = 0; i < table.d_count; ++i)
        table.sort_index[static_cast<size_t>(i)] = {2400LL * Device(i).y + Device(i).x, i};
}

// Needs fresh keys from make_sort_keys for the present rows, since the indices stored beside the
// keys tell where each row is taken from.
void reorder_plx_devices()
{
    PlacementTable& table = thePlacementTable;
    const auto begin = table.sort_index.begin();
    // Rows with equal keys keep their table order.
    std::stable_sort(begin, begin + table.d_count,
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // The rows go through copy_devs and back, because moving them in place would overwrite rows
    // still waiting to be moved.
    for (int i = 0; i < table.d_count; ++i)
        table.copy_devs[static_cast<size_t>(i)] =
            std::move(Device(table.sort_index[static_cast<size_t>(i)].second));
    for (int i = 0; i < table.d_count; ++i)
        Device(i) = std::move(table.copy_devs[static_cast<size_t>(i)]);
    table.last_found = -1;
}

// The first device of a name keeps it and the later ones get a suffix; the result is the number of
// renames. With rows 2, 5 and 9 all named c1, row 2 stays and rows 5 and 9 take the suffixes for 0
// and 1.
int dup_check(int /*mode*/)
{
    PlacementTable& table = thePlacementTable;
    log_printf("Checking for duplicates in %d components", table.d_count);
    // Being over the limit is not enough to skip the check; the operator level must hold as well.
    if (table.d_count > table.plx_max_devices && is_operator3_level())
    {
        ConsolePrintf("Duplicate name check skipped: too many parts (%d > %d)\n", table.d_count,
                      table.plx_max_devices);
        return 0;
    }
    // Each name's devices, in table order: a device renamed moves to its new
    // name's entry, where a later device of that name finds it as the older
    // scan did.
    std::unordered_map<std::string, std::set<int>> byName;
    byName.reserve(static_cast<size_t>(table.d_count));
    for (int i = 0; i < table.d_count; ++i)
        byName[Device(i).name].insert(i);
    int duplicates = 0;
    bool warned = false;
    for (int i = 0; i < table.d_count; ++i)
    {
        const std::string first = Device(i).name;
        std::set<int>& same = byName[first];
        // The later rows are copied out before they leave this entry, as the loop below files them
        // again under their new names.
        std::vector<int> later(same.upper_bound(i), same.end());
        same.erase(same.upper_bound(i), same.end());
        for (std::size_t n = 0; n < later.size(); ++n)
        {
            // Reached at the 703rd later device of one name, n = 702, and printed once per call.
            if (n == 26 + 26 * 26 && !warned)
            {
                ConsolePrintf("\nMAJOR Error: %d Duplicate Names, Wise Up !!\n", 26 * 26);
                warned = true;
            }
            const std::string suffix = kyv::cad::DuplicateSuffix(static_cast<int>(n));
            dev& duplicate = Device(later[n]);
            duplicate.name = (duplicate.name + suffix).substr(0, kNameLength);
            if (!kyv::cad::HasFAfterUnderscore(duplicate.name))
                duplicate.parent = (duplicate.parent + suffix).substr(0, kTextLength);
            ++duplicates;
            ConsolePrintf("Duplicate component names %3d: %3d %3d, <%s> <%s>\n", duplicates, i,
                          later[n], first.c_str(), duplicate.name.c_str());
            // The renamed row lies after row i, so the outer loop still gets to it and checks its
            // new name too.
            byName[duplicate.name].insert(later[n]);
        }
    }
    table.last_found = -1;
    log_printf("Checked for duplicates");
    return duplicates;
}

// Marks the rows that the run's skip list names and those of type "dead", and gives their number,
// counting rows that were already deleted. No answer from the run counts as not skipped. The board
// name is used for the log alone.
int delete_skipped_devices(const std::string& boardName)
{
    PlacementTable& table = thePlacementTable;
    log_printf("checking skip file for %s", boardName.c_str());
    int deleted = 0;
    for (int i = 0; i < table.d_count; ++i)
    {
        dev& d = Device(i);
        if (d.type == "dead" || inspection_run_link().FindSkipEntry(d.name).value_or(false))
        {
            d.deleted = 1;
            log_printf("Part %10s (%10s) in skip file - deleted", d.name.c_str(), d.type.c_str());
            ++deleted;
        }
    }
    log_printf("%2d Components Deleted by skip file", deleted);
    return deleted;
}

// Gives the number of rows when no live row has a known type, and 0 as soon as one has. Deleted
// rows and rows without a type do not count as known. An empty table also gives 0.
int all_types_unknown()
{
    const PlacementTable& table = thePlacementTable;
    for (int i = 0; i < table.d_count; ++i)
    {
        const dev& d = Device(i);
        if (d.deleted == 0 && !d.type.empty() && d.type != "n0000")
            return 0;
    }
    ConsolePrintf("\n%d Components Loaded, All unknown !\n", table.d_count);
    return table.d_count;
}

// The new name is checked before anything is loaded, so a refused name leaves the table as it was.
// The result is that of refresh_plx_file.
int whiten_plx_file(const std::string& newBoardName)
{
    if (!kyv::cad::AcceptFileName(newBoardName, "whiten_plx_file"))
        return -1;
    PlacementTable& table = thePlacementTable;
    if (load_plx_file(0) != 1)
    {
        ConsolePrintf("\nError: Cannot Load %s to whiten\n", table.plx_file_name.c_str());
        inspection_run_link().SleepSeconds(2);
        return -1;
    }
    ConsolePrintf("\nWhiten File %s to %s\n", table.plx_file_name.c_str(), newBoardName.c_str());
    log_printf("Whiten File %s to %s", table.plx_file_name.c_str(), newBoardName.c_str());
    inspection_run_link().SleepSeconds(2);
    for (int i = 0; i < table.d_count; ++i)
    {
        dev& d = Device(i);
        // The first character is overwritten, so "1234" becomes "W234"; an empty part number has
        // none to overwrite and becomes "W".
        if (d.part_number.empty())
            d.part_number = "W";
        else
            d.part_number[0] = 'W';
        // The upper bound keeps the longer shape within its 127 characters. "0805" becomes
        // "0805W", while shapes of one or two characters stay as they are.
        if (d.shape.size() > 2 && d.shape.size() < kTextLength)
            d.shape += 'W';
        d.type = "n0000";
    }
    // The name is replaced only now, as the load and the messages above still need the old one.
    table.plx_file_name = newBoardName.substr(0, kFileNameLength);
    return refresh_plx_file();
}

// Gives the row of the component, or -1 when the question is declined, the load fails or the name
// is not found; nothing is saved in those cases.
int kill_component(const std::string& name)
{
    if (!older_console().AskYesNo(legacy_text::Format(
            "\n\nDo you Really want to kill component [ %s ] ( y/n ) : ", name.c_str())))
        return -1;
    if (load_pls_or_plx() != 0)
        return -1;
    const int i = Find(name);
    if (i < 0)
        return -1;
    // The type "dead" is what delete_skipped_devices looks for, so that check marks the row
    // deleted again whenever it meets it.
    Device(i).type = "dead";
    Device(i).deleted = 1;
    const std::optional<std::string> next = inspection_run_link().GetNextComponentName();
    save_plx(0, 0);
    const std::string file = get_plx_file_name();
    save_plx_if_virgin(file.c_str());
    if (next.has_value())
        inspection_run_link().GotoDevice(*next, 0);
    return i;
}

// Gives the row marked, or a negative value when the name is not in the table.
int mark_plx_device_deleted(const std::string& name)
{
    const int i = Find(name);
    if (i >= 0)
        Device(i).deleted = 1;
    return i;
}

int plx_rot(const std::string& name)
{
    const int i = Find(name);
    if (i < 0)
    {
        log_printf("plx_rot Error: Could not find comp <%s> in plx file", name.c_str());
        return -1;
    }
    dev& d = Device(i);
    log_printf("plx_rot rotating plx comp %s (%d) from %3d by 90 deg", name.c_str(), i, d.angle);
    // The angle is brought into 0 .. 359 before the turn is added: -90 becomes 270 and then 0, and
    // 450 becomes 90 and then 180.
    d.angle = (((d.angle % 360) + 360) % 360 + 90) % 360;
    return i;
}

int set_plx_device_type_letter(const std::string& name, char letter)
{
    const int i = Find(name);
    if (i < 0)
        return -1;
    dev& d = Device(i);
    log_printf("setting plx comp %s (%d) from %s to ch1= %c", name.c_str(), i, d.type.c_str(),
               letter);
    // Only the first letter changes, so 'c' turns "r0805" into "c0805". An empty type has no first
    // letter to overwrite and becomes the letter alone.
    if (d.type.empty())
        d.type = std::string(1, letter);
    else
        d.type[0] = letter;
    return i;
}

// Compares the whole type text, with case, and gives the number of rows changed; deleted rows are
// changed and counted as well.
int replace_plx_type(const std::string& oldType, const std::string& newType)
{
    PlacementTable& table = thePlacementTable;
    int count = 0;
    for (int i = 0; i < table.d_count; ++i)
    {
        if (Device(i).type == oldType)
        {
            Device(i).type = newType.substr(0, kTypeLength);
            ++count;
        }
    }
    return count;
}

// Here dx is added but dy is subtracted: a row at 100, 200 shifted by 5, 10 moves to 105, 190. The
// sums are made in long long and clamped, so a large shift stops at the int limits instead of
// wrapping round.
int shift_plx_row(int dx, int dy, const std::string& name)
{
    const int i = Find(name);
    if (i < 0)
    {
        log_printf("Failed to Shift row %4d %-10s by %4d %4d", i, name.c_str(), dx, dy);
        return -1;
    }
    dev& d = Device(i);
    d.x = kyv::checked::ClampToInt(static_cast<long long>(d.x) + dx);
    d.y = kyv::checked::ClampToInt(static_cast<long long>(d.y) - dy);
    log_printf("Shifted row %4d %-10s by %4d %4d", i, name.c_str(), dx, dy);
    return i;
}

// Appends a row and gives the new number of rows, so the row's own index is one less. The result
// is -1 when the table is not allocated or is full. Names are not compared with those already
// present.
int add_plx_device(int x, int y, int dx, int dy, int angle, const std::string& name,
                   const std::string& type, const std::string& partNumber,
                   const std::string& feeder, const std::string& parent, const std::string& shape)
{
    PlacementTable& table = thePlacementTable;
    if (!table.allocated || table.d_count >= table.plx_max_devices)
        return -1;
    dev record;
    record.x = x;
    record.y = y;
    record.dx = dx;
    record.dy = dy;
    record.angle = angle;
    record.name = Fit(name, kNameLength, "name");
    record.type = Fit(type, kTypeLength, "type");
    record.part_number = Fit(partNumber, kTextLength, "part number");
    record.feeder = Fit(feeder, kTextLength, "feeder");
    record.parent = Fit(parent, kTextLength, "parent");
    record.shape = Fit(shape, kTextLength, "shape");
    record.pending = 1;
    log_printf("APLX %-12s, T=%-12s, DX=%5d, DY=%5d, Angle=%3d", record.name.c_str(),
               record.type.c_str(), dx, dy, angle);
    // A fresh record replaces the whole slot, so no field of a row that lay there before survives.
    // The count is raised after the slot is filled.
    Device(table.d_count) = std::move(record);
    ++table.d_count;
    return table.d_count;
}
