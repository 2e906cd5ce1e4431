/*
 * Names the failed root and counts the locations below it for either view of the tree.
 */
#include "gui/startup/inspection/FailedRows.h"

#include "gui/runtime/controls/tree/TreeModel.h"

namespace gui
{

QString FailedRootKey()
{
    return QStringLiteral("Failed Components");
}

std::size_t ListedFailures(const TreeNode& failedRoot, bool byPartNumber)
{
    if (!byPartNumber)
        return static_cast<std::size_t>(failedRoot.Children());
    // Groups holding 3 and 2 locations give 5, not 2.
    std::size_t listed = 0;
    for (int i = 0; i < failedRoot.Children(); ++i)
        listed += static_cast<std::size_t>(failedRoot.Child(i)->Children());
    return listed;
}

} // namespace gui
