#include "engine/paste/DefectPriorityTable.h"

int DefectPriorityTable::Get(int position) const
{
    if (position < 0 || position >= kPositions)
        return -1;
    std::lock_guard lock(lock_);
    return priority_[static_cast<std::size_t>(position)];
}

void DefectPriorityTable::Set(int rank, int category)
{
    // A rank beyond the table would point past it: it is ignored, as is a
    // rank of 0 or below (the category takes no position).
    if (rank < 1 || rank > kPositions)
        return;
    std::lock_guard lock(lock_);
    priority_[static_cast<std::size_t>(rank - 1)] = category;
}
