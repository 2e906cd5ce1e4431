/*
 * Answers lookups by name through the link objects to the board and the results store, where an
 * empty optional counts as failure. Both index functions check that the store exists, choose how
 * many records to scan and leave the scan to Search.
 */
#include "engine/frame/legacy/ComponentLookups.h"

#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/links/OlderCodeLinks.h"

#include <algorithm>

bool GetDeviceTypeThresholds(const std::string& typeName, bool wanted, int values[8])
{
    if (!wanted || values == nullptr)
        return false;
    OlderBoardAccess& board = older_board_access();
    if (board.SelectDeviceType(typeName).value_or(-1) < 0)
        return false;
    // Read into a local array first, so the caller's values stay untouched when the lookup fails.
    int found[8];
    if (board.CurrentTypeThresholds(found).value_or(-1) < 0)
        return false;
    std::copy(found, found + 8, values);
    return true;
}

namespace
{

// Linear scan for an exact match; the first of several equal names wins, and records without a
// name are passed over.
int Search(const std::string& name, int count)
{
    ResultsLookupLink& results = results_lookup_link();
    for (int i = 0; i < count; ++i)
    {
        const std::optional<std::string> recordName = results.StoreName(i);
        if (recordName.has_value() && *recordName == name)
            return i;
    }
    return -1;
}

} // namespace

int FindComponentIndex(const std::string& name)
{
    if (!results_lookup_link().StoreExists())
        return -1;
    const int rows = older_board_access().BoardRowCount().value_or(0);
    return rows > 0 ? Search(name, rows) : -1;
}

int FindComponentIndexAnyMode(const std::string& name)
{
    ResultsLookupLink& results = results_lookup_link();
    if (!results.StoreExists())
        return -1;
    // The active mode decides which count bounds the scan.
    const int count = inspection_unit_link().IsInspectionUnitActive()
                          ? results.StoreCount()
                          : results.OlderComponentCount();
    return count < 1 ? -1 : Search(name, count);
}
