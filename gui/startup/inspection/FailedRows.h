#pragma once
// The failed branch of the engineering window's inspection tree, as both
// of its fills (the engine's events during a run and the window's own fill
// of a held board) count it.

#include <QString>

#include <cstddef>

namespace gui
{

class TreeNode;

// The key of the failed root.
QString FailedRootKey();

// The locations listed below the failed root: its children, or in the view
// by part number the children of its groups. Each location is counted once
// however often the list was filled, since the tree holds a key once.
std::size_t ListedFailures(const TreeNode& failedRoot, bool byPartNumber);

} // namespace gui
