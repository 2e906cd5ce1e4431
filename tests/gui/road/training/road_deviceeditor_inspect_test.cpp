// The device editor's saving on the virtual machine: a tuned limit kept with
// Yes reaches the type library on disk and the change log; a later change
// undone with No leaves the engine with the kept value (read over the bus).

#include "RoadDeviceEditor.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "BoxButtons.h"

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/controls/propertylist/PropertyListModel.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"

#include <QFile>
#include <QRegularExpression>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

QString FileText(const QString& windowsPath)
{
    QFile file(NativePath(windowsPath));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// The type's record in the type library: from its DEVICE line to the next
// empty line.
QStringList LibraryRecord(const QString& type)
{
    const QStringList lines = FileText(installRoot + QStringLiteral("data\\dizovid.dat"))
                                  .split(QRegularExpression(QStringLiteral("\r?\n")));
    QStringList record;
    bool inRecord = false;
    for (const QString& line : lines)
    {
        const QStringList words = line.simplified().split(u' ');
        if (words.size() >= 2 && words[0] == QLatin1String("DEVICE"))
            inRecord = words[1] == type;
        else if (line.trimmed().isEmpty())
            inRecord = false;
        if (inRecord)
            record << line;
    }
    return record;
}

bool RecordHolds(const QStringList& record, int value)
{
    for (const QString& line : record)
        if (line.simplified().split(u' ').contains(QString::number(value)))
            return true;
    return false;
}

} // namespace

TEST_F(Road, TheEngineerKeepsOrUndoesAChangeOfADeviceType)
{
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> editorFeature = InstallDeviceEditorFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    frmEngineer* window = guitest::LogInAsFirstEngineer(dialogs);
    ASSERT_NE(window, nullptr);
    QString chosen;
    for (const auto& [location, kind] : truth)
        if (kind == QLatin1String("clean") && chosen.isEmpty())
            chosen = location;
    ASSERT_FALSE(chosen.isEmpty());
    const QString type = StartupClient().TypeAssociatedWithLocation(chosen);
    frmDeviceEditor* editor = guitest::EditLocationType(*window, chosen);
    ASSERT_NE(editor, nullptr) << "the device editor did not open on " << chosen.toStdString();
    ASSERT_EQ(currentDeviceType, type);

    // An upper height a little below the stored one, kept with Yes.
    const QString name = QStringLiteral("Upper Height (um)");
    const int index = guitest::EditorIndexOf(*editor, name);
    ASSERT_GE(index, 0);
    const int stored = guitest::EditorRow(*editor, name)->ValueText().toInt();
    const int kept = stored - 7;
    ASSERT_FALSE(RecordHolds(LibraryRecord(type), kept)) << "pick another value";
    ASSERT_EQ(guitest::TypeIntoEditor(*editor, name, QString::number(kept)), QString::number(kept));
    // The change record names the type as the type combo shows it.
    const QString shownType = editor->cboDeviceType->currentText();
    dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    editor->suiButtonsPanel->Click("cmdSave");
    DoEvents();
    ASSERT_FALSE(dialogs.ShownBoxes().empty());
    EXPECT_TRUE(dialogs.ShownBoxes().back().prompt.contains(type));
    const QStringList record = LibraryRecord(type);
    ASSERT_FALSE(record.isEmpty()) << "no record of " << type.toStdString();
    EXPECT_TRUE(RecordHolds(record, kept)) << record.join(u'\n').toStdString();

    // The change log: the heading with the board, the change line.
    const QString board = StartupClient().BoardTemplate();
    const QStringList log = FileText(installRoot + QStringLiteral("log\\device_editor.log"))
                                .split(QStringLiteral("\r\n"));
    ASSERT_GE(log.size(), 5);
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("DE       ") + board)) << log[1].toStdString();
    EXPECT_EQ(log[2], QStringLiteral(
                          "Time     Algorithm Type      Item Changed                  Old  New"));
    const QString change = log[3];
    EXPECT_EQ(change.mid(9, 20).trimmed(), shownType);
    EXPECT_EQ(change.mid(29, 30).trimmed(), name);
    EXPECT_EQ(change.mid(59, 5).trimmed(), QString::number(stored));
    EXPECT_EQ(change.mid(64, 5).trimmed(), QString::number(kept));

    // A further change undone with No: the engine holds the kept value.
    ASSERT_EQ(guitest::TypeIntoEditor(*editor, name, QString::number(kept - 5)),
              QString::number(kept - 5));
    EXPECT_EQ(guitest::BusTypeValues(type)[index], QVariant(kept - 5));
    dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "No"); });
    editor->suiButtonsPanel->Click("cmdSave");
    DoEvents();
    EXPECT_EQ(guitest::BusTypeValues(type)[index], QVariant(kept));
    EXPECT_EQ(guitest::EditorRow(*editor, name)->ValueText(), QString::number(kept));
    EXPECT_TRUE(RecordHolds(LibraryRecord(type), kept));
}
