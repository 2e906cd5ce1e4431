/*
 * Fills a tree on two levels from the engine's answers: nodes for the primary algorithms, and
 * under a given parent the device types of one algorithm. An algorithm's key letters link the two,
 * being part of its node's key and the argument that fetches its types.
 */
#include "gui/engineer/tree/AlgorithmFolders.h"

#include "gui/engineer/client/EngineerClient.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/startup/client/StartupClient.h"

#include "Veskor/VeskorTypes.h"

namespace gui::DeviceMod
{

namespace
{

// A duplicate key skips that node alone.
void AddSkippingDuplicate(TreeModel& tree, TreeNode* parent, const QString& key,
                          const QString& text, int image, int selectedImage)
{
    // The lookup has no parent, so a key already used elsewhere in the tree also blocks the new
    // node; the first one stays.
    if (!tree.Find(key))
        tree.Add(parent, key, text, image, selectedImage);
}

} // namespace

void ShowAlgorithmFolders(TreeModel& tree, bool asChildren, TreeNode* parent,
                          const QString& keyPrefix, int image, int selectedImage)
{
    // Asking for children without giving a parent falls back to top-level nodes.
    const bool underParent = asChildren && parent;
    for (const EngineerClient::Algorithm& algorithm : EngineerClient().PrimaryAlgorithms())
    {
        // The "_" algorithm is listed only under a parent, not at the top level.
        if (!underParent && algorithm.keyLetters == QStringLiteral("_"))
            continue;
        AddSkippingDuplicate(tree, underParent ? parent : nullptr, keyPrefix + algorithm.keyLetters,
                             algorithm.name, image, selectedImage);
    }
}

void GetAlgorithmsFromKeyLetters(const QString& keyLetters, TreeModel& tree, TreeNode& parent,
                                 int image, int selectedImage)
{
    const StartupClient engine;
    for (const QString& type : EngineerClient().DeviceTypesOfAlgorithm(keyLetters))
    {
        // An empty name marks a deleted slot; as a node it would read as a
        // placeholder.
        if (type.isEmpty())
            continue;
        const QStringList locations = engine.AssociatedLocations(type, kyvDeviceType, kyvAll);
        // A type is shown only when it has a location; a list starting with an empty name counts
        // as having none.
        if (!locations.isEmpty() && !locations.first().isEmpty())
            AddSkippingDuplicate(tree, &parent, type, type, image, selectedImage);
    }
}

} // namespace gui::DeviceMod
