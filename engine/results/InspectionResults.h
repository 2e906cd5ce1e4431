#pragma once
// The inspection unit's results component: a results store of its own that
// keeps records without values (reserved with column counts 0), filled by
// copying.

#include "engine/results/ResultsStore.h"

class CInspectionResults
{
public:
    virtual ~CInspectionResults() = default;

    // Clears the store; true.
    virtual bool Clear();
    // Clears the store and configures it for `count` records of no values.
    virtual void Reserve(int count);
    // Copies the record in; true.
    virtual bool Add(const ResultRecord& record);
    virtual int CommittedCount() const;
    // A copy of committed record `index`; false outside the committed ones.
    virtual bool RecordAt(int index, ResultRecord& out) const;

private:
    ResultsStore store_;
};
