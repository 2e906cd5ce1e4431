#include "engine/paste/PasteInspectionUnit.h"

int InMemoryInspectionUnit::GetDefectPriority(int position) const
{
    if (position < 0 || position >= kPriorityPositions)
        return kDefectNone;
    std::lock_guard lock(priorityLock_);
    return priority_[static_cast<std::size_t>(position)];
}

void InMemoryInspectionUnit::SetDefectPriority(int rank, int category)
{
    // A rank beyond the table would point past it: it is ignored, as is a
    // rank of 0 or below (the category takes no position).
    if (rank < 1 || rank > kPriorityPositions)
        return;
    std::lock_guard lock(priorityLock_);
    priority_[static_cast<std::size_t>(rank - 1)] = category;
}
