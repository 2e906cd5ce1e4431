#pragma once
// The device types of the component database grouped by algorithm, as a
// tree shows them: one folder per primary algorithm, and under a folder the
// device types of that algorithm that have at least one location. A node
// whose key the tree holds already is skipped; the rest are still added.

#include <QString>

namespace gui
{

class TreeModel;
class TreeNode;

namespace DeviceMod
{

// One folder per primary algorithm, keyed keyPrefix + its key letters and
// named by the algorithm. With a parent and asChildren the folders go under
// the parent; with no parent at the top level, leaving out the algorithm
// whose key letters are "_".
void ShowAlgorithmFolders(TreeModel& tree, bool asChildren, TreeNode* parent,
                          const QString& keyPrefix, int image, int selectedImage);

// Under parent, one node per device type of the algorithm whose location
// list is not empty and starts with a name; key and text the type's name.
void GetAlgorithmsFromKeyLetters(const QString& keyLetters, TreeModel& tree, TreeNode& parent,
                                 int image, int selectedImage);

} // namespace DeviceMod

} // namespace gui
