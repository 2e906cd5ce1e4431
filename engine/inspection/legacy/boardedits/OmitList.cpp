/*
 * Omits rows by giving them the omitted type and keeps a separate list of omitted rows with the
 * types they had. Retyping and listing are independent steps: omit_device only appends to the
 * list, while omit_device_in_all_panels only retypes. omit_device reads the row's present type, so
 * it has to run before the retyping or "n0000" is what gets listed. One mutex guards the list; the
 * row table is changed outside it.
 */
#include "engine/inspection/legacy/boardedits/OmitList.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/boardedits/RowEditHelpers.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/log/Console.h"

#include <mutex>
#include <new>

namespace
{

constexpr std::size_t kOmitTypeChars = 79;

struct OmitListState
{
    std::mutex lock;
    std::vector<OmittedRow> rows;
};

OmitListState& OmitState()
{
    static OmitListState state;
    return state;
}

void AppendOmitted(int row, const std::string& type)
{
    OmitListState& s = OmitState();
    std::lock_guard<std::mutex> held(s.lock);
    // A failed allocation costs only this list entry: push_back leaves the earlier entries as they
    // were, and the caller carries on.
    try
    {
        s.rows.push_back(OmittedRow{row, type.substr(0, kOmitTypeChars)});
    }
    catch (const std::bad_alloc&)
    {
        SCAN_LOG("omit_device",
                 "Unable to add device %s to the omit_list (omits) in cadsc2.c omit_device due to "
                 "memory allocation problems.",
                 edit_row_name(row).c_str());
    }
}

void OmitRows(const SecondNameRows& rows, int count)
{
    for (int i = 0; i < count; ++i)
        set_edit_row_type(rows[static_cast<std::size_t>(i)], kOmittedType);
}

} // namespace

void omit_device(int row)
{
    AppendOmitted(row, edit_row_type(row));
}

std::vector<OmittedRow> omit_list()
{
    OmitListState& s = OmitState();
    std::lock_guard<std::mutex> held(s.lock);
    // The copy is made while the lock is held, so the caller can walk it freely while others
    // append.
    return s.rows;
}

void clear_omit_list()
{
    {
        // The lock has to end with this block, because AppendOmitted takes the same non-recursive
        // mutex in the loop below and would otherwise deadlock.
        OmitListState& s = OmitState();
        std::lock_guard<std::mutex> held(s.lock);
        s.rows.clear();
    }
    for (int row = 0; row_on_board(row); ++row)
    {
        if (edit_row_type(row).rfind('n', 0) != 0)
            continue;
        std::string placementType;
        // A row of type "n0000" whose placement type is "b1234" is listed with "b1234". If the
        // placement type starts with 'n' too, or is not found, the row stays unlisted.
        if (get_plx_device_type(get_row_name(row), placementType) >= 0 &&
            placementType.rfind('n', 0) != 0)
            AppendOmitted(row, placementType);
        omit_device_in_all_panels(row, "", 0);
    }
}

void omit_device_in_all_panels(int row, const std::string& text, int allPanels)
{
    if (row < 0 || !edit_row_exists(row))
        return;
    if (row >= c_row)
    {
        SCAN_LOG("omit_device_in_all_panels", "omit: checking dev[%d] > c_row [%d]", row, c_row);
        // Rows from c_row on lie past the CAD rows and need a committed result. Without one the
        // operator must press a key before the call returns, with nothing omitted.
        if (!committed_result_exists(row))
        {
            ConsolePrintf("ignore device problem: dev= %d, C_row= %d, Omit Ignored", row, c_row);
            console_getch();
            return;
        }
    }
    const std::string name = edit_row_name(row);
    const std::string parent = edit_row_second_name(row);
    SCAN_LOG("omit_device_in_all_panels", "Ignoring %s Parent: %s", name.c_str(), parent.c_str());
    static_cast<void>(text); // the operator's comment goes to the results' omit log
    SecondNameRows rows{};
    SecondNameRows views{};
    if (name.find('_') != std::string::npos)
    {
        const int count = find_rows_by_second_name(parent, rows, views);
        SCAN_LOG("omit_device_in_all_panels", "Ignoring %s %s, %d Children", name.c_str(),
                 parent.c_str(), count);
        OmitRows(rows, count);
        return;
    }
    if (allPanels != 0)
    {
        const int count = find_rows_by_plain_second_name(parent, rows, views);
        OmitRows(rows, count);
        if (count > 1)
            ConsolePrintf("Omitted %s from %d panels all at once !!\n", name.c_str(), count);
        return;
    }
    // Tested before the retyping, so the message appears only for a newly omitted row and
    // clear_omit_list does not repeat it on every load.
    if (edit_row_type(row).rfind('n', 0) != 0)
        ConsolePrintf("Omitted ref des %s\n", name.c_str());
    set_edit_row_type(row, kOmittedType);
}

int count_omitted_components()
{
    int whole = 0;
    int children = 0;
    for (int row = 0; row_on_board(row); ++row)
    {
        if (edit_row_type(row).rfind('n', 0) != 0)
            continue;
        if (edit_row_name(row).find('_') != std::string::npos)
            ++children;
        else
            ++whole;
    }
    // Integer division drops the remainder: 2 whole components and 13 children give 2 + 13 / 6 =
    // 4, and five children alone give 0.
    return whole + children / 6;
}
