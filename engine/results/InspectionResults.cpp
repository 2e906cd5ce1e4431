/*
 * Passes each call to the store it owns; Clear and Add answer true without consulting the store.
 */
#include "engine/results/InspectionResults.h"

bool CInspectionResults::Clear()
{
    store_.Clear();
    return true;
}

void CInspectionResults::Reserve(int count)
{
    store_.Clear();
    store_.Configure(count, 0, 0, 0, 0);
}

bool CInspectionResults::Add(const ResultRecord& record)
{
    // The store resizes its copy to its own column counts, which are 0 here, so only the record's
    // location survives.
    store_.AddRecord(record);
    return true;
}

int CInspectionResults::CommittedCount() const
{
    return store_.Committed();
}

bool CInspectionResults::RecordAt(int index, ResultRecord& out) const
{
    return store_.CommittedRecord(index, out);
}
