/*
 * Turns components and switches their type letters, keeping the row table and the placement data
 * in step. rotate_polarity is the operator's entry: it either changes the letter through
 * change_type_letter or hands over to rotate_device. The latter turns the row, or its copies in
 * every panel, and then the placement device once. The letter needed to get back from 'j' is one
 * value shared by the whole process.
 */
#include "engine/inspection/legacy/boardedits/TypeAndTurnEdits.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/boardedits/RowEditHelpers.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"

#include "engine/board/legacy/cad/BoardPartNames.h"
#include "engine/board/legacy/cad/PlacementEditing.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Console.h"

#include <atomic>
#include <vector>

namespace
{

constexpr int kQuarterTurn = 90;
constexpr int kFullTurn = 360;

// The 'c' or 'r' letter last switched to 'j', for the way back.
std::atomic<char>& RememberedLetter()
{
    static std::atomic<char> letter{0};
    return letter;
}

// Halves a sum, rounding down on odd quarters and up on even ones, so that
// two turns bring an odd-sized box back to its place.
int HalfOf(int sum, bool roundDown)
{
    // Division in C++ cuts toward zero, so negative sums are floored by hand: -3 gives -((3 + 1) /
    // 2) = -2, not -1.
    const int down = sum >= 0 ? sum / 2 : -((-sum + 1) / 2);
    return roundDown || sum % 2 == 0 ? down : down + 1;
}

// The box (x1, y1, x2, y2) turned by 90 degrees about its centre: width and
// height exchanged.
void TurnBox(int& x1, int& y1, int& x2, int& y2, int newAngle)
{
    // The new angle picks the rounding. Box (0, 0, 3, 2) turned to 90 rounds down and becomes (0,
    // -1, 2, 2); turned on to 180 it rounds up and is (0, 0, 3, 2) again. One fixed rounding would
    // make the box creep.
    const bool oddQuarter = (newAngle / kQuarterTurn) % 2 != 0;
    const int w = x2 - x1;
    const int h = y2 - y1;
    const int nx1 = HalfOf(x1 + x2 - h, oddQuarter);
    const int ny1 = HalfOf(y1 + y2 - w, oddQuarter);
    x1 = nx1;
    x2 = nx1 + h;
    y1 = ny1;
    y2 = ny1 + w;
}

int TurnedAngle(int angle)
{
    // Adding a full turn keeps negative angles in range: -90 gives (-90 + 360 + 90) % 360 = 0, and
    // 270 gives 0 as well.
    return ((angle % kFullTurn) + kFullTurn + kQuarterTurn) % kFullTurn;
}

void TurnRow(int row, bool current)
{
    RowRecord& r = row_table[row];
    // Worked out before the box is turned, because TurnBox needs the new angle. The index is not
    // checked here, so callers must pass an existing row.
    const int angle = TurnedAngle(r.values5_8[3]);
    TurnBox(r.box[0], r.box[1], r.box[2], r.box[3], angle);
    r.values5_8[3] = angle;
    if (!current)
        return;
    CurrentComponent& c = scan_context().road.component;
    TurnBox(c.x1, c.y1, c.x2, c.y2, angle);
    // The scan's own copy takes the row's new angle instead of adding 90 to its old one, so the
    // two cannot drift apart.
    c.orientation = angle;
}

// The placement device turned under the first name it answers to.
int TurnPlacement(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
    {
        // Stops at the first name that does not answer -1. Trying the rest could turn the same
        // device a second time.
        const int turned = plx_rot(name);
        if (turned != -1)
            return turned;
    }
    return -1;
}

int ChangeRowTypeLetter(int row, char letter)
{
    return change_type_letter(edit_row_type(row), letter, edit_row_name(row));
}

} // namespace

int change_type_letter(const std::string& type, char letter, const std::string& name)
{
    if (type.empty())
        return -1;
    const std::string newType = letter + type.substr(1);
    // The library is asked before anything is written, so an unknown type leaves both row and
    // placement unchanged. Type "b1234" with letter 'd' looks for "d1234".
    const int found = find_dev_type(newType.c_str());
    if (found < 0)
    {
        ConsolePrintf("\nError: type <%s> does not exist (%d)\n", newType.c_str(), found);
        return -1;
    }
    const int row = find_row_by_name(name.c_str());
    set_edit_row_type(row, newType);
    set_plx_device_type_letter(name, letter);
    return 1;
}

int rotate_polarity(int row, int rotate)
{
    if (row < 0 || !edit_row_exists(row))
        return -1;
    scan_context().road.component.placed = 0;
    int result = -1;
    if (rotate != 0)
        result = rotate_device(row);
    else
    {
        const std::string type = edit_row_type(row);
        const char letter = type.empty() ? '\0' : type[0];
        switch (letter)
        {
        case 'b':
            result = ChangeRowTypeLetter(row, 'd');
            break;
        case 'd':
            result = ChangeRowTypeLetter(row, 'b');
            break;
        case 'c':
        case 'r':
            result = ChangeRowTypeLetter(row, 'j');
            // Remembered only after a successful change, so a refused switch keeps the earlier
            // letter for the way back.
            if (result == 1)
                RememberedLetter() = letter;
            break;
        case 'j':
            if (RememberedLetter() != 0)
                result = ChangeRowTypeLetter(row, RememberedLetter());
            break;
        case 'q':
        case 't':
            result = rotate_device(row);
            break;
        default:
            break;
        }
    }
    // The type is read again because the change above may have replaced it. This runs after a
    // failed change too, selecting the type the row still has.
    select_type(edit_row_type(row).c_str());
    return result;
}

int rotate_device(int row)
{
    if (row < 0 || !edit_row_exists(row))
        return -1;
    const std::string name = edit_row_name(row);
    SecondNameRows rows{};
    SecondNameRows views{};
    int count = 0;
    if (get_panel_count() > 1)
        count = find_rows_by_plain_second_name(edit_row_second_name(row), rows, views);
    // One match or none means there are no copies to turn along, so the row is turned by itself.
    if (count <= 1)
    {
        TurnRow(row, true);
        return TurnPlacement({name});
    }
    for (int i = 0; i < count; ++i)
    {
        const int r = rows[static_cast<std::size_t>(i)];
        // Only the operator's own row also turns the current component; doing so for each copy
        // would turn it once per panel.
        TurnRow(r, r == row);
    }
    ConsolePrintf("\nRotated %s from %d panels all at once !!\n", name.c_str(), count);
    const std::string stripped = strip_panel_prefix(name);
    // Tries the name under the current panel prefix, then without a prefix, then as the row has
    // it.
    return TurnPlacement({std::string(get_panel_prefix()) + stripped, stripped, name});
}

int set_type_of_part_number(const std::string& partNumber, const std::string& type)
{
    int count = 0;
    for (int row = 0; row_on_board(row); ++row)
    {
        if (row_part_number(row) != partNumber)
            continue;
        // Only the row table changes here; the placement types are left alone, unlike in
        // change_type_letter.
        set_edit_row_type(row, type);
        ++count;
    }
    SCAN_LOG("set_type_of_part_number", "%d rows of part number %s set to type %s", count,
             partNumber.c_str(), type.c_str());
    return count;
}

void forget_switched_type_letter()
{
    // With 0 stored, a row of letter 'j' has no way back, and rotate_polarity without rotate
    // returns -1 for it.
    RememberedLetter() = 0;
}
