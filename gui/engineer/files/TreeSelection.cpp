// The classification of the board tree's selected node for the device-type,
// fiducial, view and training commands: trained or untrained or a view,
// what kind of item, and its name, read from the keys of the node's parent
// and grandparent.

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/trace/TraceScope.h"

#include "Veskor/VeskorTypes.h"

#include <QRegularExpression>

#include <array>
#include <optional>

namespace gui
{

namespace
{

constexpr int kTrained = 0;
constexpr int kUntrained = 1;
constexpr int kViewCategory = 2;

struct KeyClass
{
    const char* key;
    int category;
    int designator;
};

// By the first word of the parent's key: the node itself is the item.
constexpr std::array<KeyClass, 9> kParentWords = {{
    {"view", kViewCategory, kyvView},
    {"utshape", kUntrained, kyvShape},
    {"utpart", kUntrained, kyvPartNumber},
    {"utlocation", kUntrained, kyvLocation},
    {"tshape", kTrained, kyvShape},
    {"tpart", kTrained, kyvPartNumber},
    {"tlocation", kTrained, kyvLocation},
    {"fid", kUntrained, kyvFiducial},
    {"DevType", kTrained, kyvDeviceType},
}};

// By the grandparent's whole key: the parent is the item (a location under
// a shape or part number, a location of a view).
constexpr std::array<KeyClass, 5> kGrandparentKeys = {{
    {"utshape", kUntrained, kyvShape},
    {"utpart", kUntrained, kyvPartNumber},
    {"tshape", kTrained, kyvShape},
    {"tpart", kTrained, kyvPartNumber},
    {"view", kViewCategory, kyvLocation},
}};

// The trained groups GetParentNode knows, by whole key.
constexpr std::array<KeyClass, 3> kTrainedGroups = {{
    {"tshape", kTrained, kyvShape},
    {"tpart", kTrained, kyvPartNumber},
    {"tlocation", kTrained, kyvLocation},
}};

template <std::size_t N>
std::optional<KeyClass> Classify(const std::array<KeyClass, N>& table, const QString& key)
{
    for (const KeyClass& entry : table)
        if (key == QLatin1String(entry.key))
            return entry;
    return std::nullopt;
}

QString FirstWord(const QString& key)
{
    static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
    return key.trimmed().split(blanks).value(0);
}

} // namespace

bool frmEngineer::GetSelectedTreeNode(int& category, QString& name, int& designator) const
{
    TraceScope trace("frmEngineer::GetSelectedTreeNode", Procedure::Function);
    const TreeNode* node = theTreeView->SelectedItem();
    if (!node || node->Key() == QLatin1String("b"))
        return false;
    const TreeNode* parent = node->Parent();
    if (!parent)
        return false;
    if (const std::optional<KeyClass> found = Classify(kParentWords, FirstWord(parent->Key())))
    {
        category = found->category;
        designator = found->designator;
        name = node->Text();
        return true;
    }
    if (parent->Key() == QLatin1String("b"))
        return false;
    const TreeNode* grandparent = parent->Parent();
    if (!grandparent)
        return false;
    if (grandparent->Key().isEmpty())
    {
        category = kTrained;
        designator = kyvLocation;
        name = node->Text();
        return true;
    }
    const std::optional<KeyClass> found = Classify(kGrandparentKeys, grandparent->Key());
    if (!found)
        return false;
    category = found->category;
    designator = found->designator;
    name = parent->Text();
    return true;
}

bool frmEngineer::GetParentNode(int& designator, QString& name, int& index) const
{
    TraceScope trace("frmEngineer::GetParentNode", Procedure::Function);
    const TreeNode* node = theTreeView->SelectedItem();
    const TreeNode* parent = node ? node->Parent() : nullptr;
    if (!parent)
        return false;
    if (const std::optional<KeyClass> found = Classify(kTrainedGroups, parent->Key()))
    {
        designator = found->designator;
        name = node->Text();
        index = node->Index();
        return true;
    }
    const TreeNode* grandparent = parent->Parent();
    if (!grandparent)
        return false;
    const std::optional<KeyClass> found = Classify(kTrainedGroups, grandparent->Key());
    if (!found)
        return false;
    designator = found->designator;
    name = parent->Text();
    index = parent->Index();
    return true;
}

} // namespace gui
