// The COM layer's table of the older inspection entries.

#include "engine/inspection/legacy/algorithms/InspAlgFunctionTable.h"

#include "engine/inspection/legacy/board/ScanContext.h"

namespace
{

// The dispatch's words behind entries 0, 8 and 9; the two unset words are
// never written.
struct InspAlgTableWords
{
    int unsetA = 0;
    int unsetB = 0;
};

InspAlgTableWords& InspAlgWords()
{
    static InspAlgTableWords words;
    return words;
}

InspAlgFunctionTable MakeInspAlgFunctionTable()
{
    InspAlgFunctionTable table;
    table.getUnsetPair = [](int* a, int* b)
    {
        if (a != nullptr)
            *a = InspAlgWords().unsetA;
        if (b != nullptr)
            *b = InspAlgWords().unsetB;
    };
    // The centre belongs to the board's scan thread: another thread asking
    // while a board runs gets nothing (its outputs are left alone).
    table.getCorrectedCentre = [](int* x, int* y)
    {
        ScanContext& context = scan_context();
        if (!context.OnScanThread())
            return;
        const DispatchState& d = context.road.dispatch;
        if (x != nullptr)
            *x = d.centreX;
        if (y != nullptr)
            *y = d.centreY;
    };
    DispatchState& d = scan_context().road.dispatch;
    table.leadToPadCoverageFlag = &d.leadToPadCoverageFlag;
    table.doOcr = &d.doOcr;
    return table;
}

} // namespace

InspAlgFunctionTable& insp_alg_function_table_entries()
{
    static InspAlgFunctionTable table = MakeInspAlgFunctionTable();
    return table;
}

const InspAlgFunctionTable& insp_alg_function_table()
{
    return insp_alg_function_table_entries();
}
