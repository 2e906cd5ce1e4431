// The location and device-type names of frmEngineer's board tree and its
// edit-device-type command.

#include "gui/engineer/client/EngineerClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/text/GuiText.h"

namespace gui
{

namespace
{
constexpr int kAssignedByDeposit = 1703;
}

QString frmEngineer::GetFirstName(const QStringList& names) const
{
    // Only element 0 decides whether there is a name at all.
    if (names.isEmpty() || names.front().isEmpty())
        return {};
    QString first = names.front();
    for (qsizetype i = 1; i < names.size(); ++i)
        if (QString::compare(names[i], first, Qt::CaseSensitive) < 0)
            first = names[i];
    return first;
}

void frmEngineer::ReduceToUniqueType(QString& deviceType)
{
    const TreeNode* selected = theTreeView->SelectedItem();
    const TreeNode* parent = selected ? selected->Parent() : nullptr;
    if (parent && parent->Text() == TextOrEmpty(kAssignedByDeposit))
        return;
    const qsizetype f = deviceType.indexOf(u'f');
    if (f < 0 || deviceType.indexOf(u'a', f) < 0)
        return;
    // The "f" and the three characters after it end the candidate
    // ("pa_0120x0080f090_pad" gives "pa_0120x0080f090").
    const QString candidate = deviceType.left(f + 4);
    if (EngineerClient().UniqueDeviceTypes().contains(candidate, Qt::CaseSensitive))
        deviceType = candidate;
}

void frmEngineer::MakeUntrainedTypeName(const QString& partNumber, QString& typeName) const
{
    typeName = QStringLiteral("pa_9999_") + partNumber.toLower();
}

} // namespace gui
