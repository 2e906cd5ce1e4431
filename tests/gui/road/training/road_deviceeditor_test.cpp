// The device editor on the virtual machine: the engineer opens the type of
// a clean location from the engineering window's board tree with the edit
// command and types into the parameter list. Each typed value reaches the
// engine at once (read back over the bus with busctl, as an outside client
// reads it) and the next board is judged with it: with the upper height
// below the type's true height every clean location of that type fails
// high and no other clean location fails. A global picked in the type combo
// opens with the engine's values of that global.

#include "RoadDeviceEditor.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "BoxButtons.h"

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/propertylist/PropertyList.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"

#include <QAction>

#include <set>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kTunedBoardGuardMs = 600000;

} // namespace

using guitest::BusTypeValues;
using guitest::EditorIndexOf;
using guitest::EditorRow;
using guitest::TypeIntoEditor;

TEST_F(Road, TheEngineerTunesADeviceTypeAndTheNextBoardIsJudgedWithIt)
{
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> editorFeature = InstallDeviceEditorFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    frmEngineer* window = guitest::LogInAsFirstEngineer(dialogs);
    ASSERT_NE(window, nullptr);

    // The device type of every location; a clean one to open.
    std::map<QString, QString> typeOf;
    for (const auto& [location, kind] : truth)
        typeOf[location] = StartupClient().TypeAssociatedWithLocation(location);
    QString chosen;
    for (const auto& [location, kind] : truth)
        if (kind == QLatin1String("clean") && chosen.isEmpty())
            chosen = location;
    ASSERT_FALSE(chosen.isEmpty());
    const QString type = typeOf[chosen];
    std::set<QString> cleanOfType;
    std::set<QString> otherClean;
    for (const auto& [location, kind] : truth)
        if (kind == QLatin1String("clean"))
            (typeOf[location] == type ? cleanOfType : otherClean).insert(location);

    // The location in the board tree, then the edit command.
    frmDeviceEditor* editor = guitest::EditLocationType(*window, chosen);
    ASSERT_NE(editor, nullptr) << "the device editor did not open on " << chosen.toStdString();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(currentDeviceType, type);
    EXPECT_TRUE(editor->windowTitle().startsWith(type + QStringLiteral(" - ")));

    // "Upper Height (um)" 30 microns below the type's true height.
    const int upper = truthHeight[chosen] - 30;
    ASSERT_GT(upper, 0);
    const int upperIndex = EditorIndexOf(*editor, QStringLiteral("Upper Height (um)"));
    ASSERT_GE(upperIndex, 0);
    ASSERT_EQ(TypeIntoEditor(*editor, QStringLiteral("Upper Height (um)"), QString::number(upper)),
              QString::number(upper))
        << "the lower height is above the new upper";
    EXPECT_EQ(BusTypeValues(type)[upperIndex], QVariant(upper));

    // A typed -1 is a value, read back as -1; the old value goes back.
    const int lowerXIndex = EditorIndexOf(*editor, QStringLiteral("Lower X Offset (um)"));
    const QString lowerX = EditorRow(*editor, QStringLiteral("Lower X Offset (um)"))->ValueText();
    EXPECT_EQ(TypeIntoEditor(*editor, QStringLiteral("Lower X Offset (um)"), QStringLiteral("-1")),
              QStringLiteral("-1"));
    EXPECT_EQ(BusTypeValues(type)[lowerXIndex], QVariant(-1));
    EXPECT_EQ(TypeIntoEditor(*editor, QStringLiteral("Lower X Offset (um)"), lowerX), lowerX);
    EXPECT_EQ(BusTypeValues(type)[lowerXIndex], QVariant(lowerX.toInt()));
    EXPECT_EQ(BusTypeValues(type)[upperIndex], QVariant(upper)); // unchanged by the later write

    // A global picked in the type combo opens with the engine's values.
    const int global = editor->cboDeviceType->findText(QStringLiteral("Global-Paste"));
    ASSERT_GE(global, 0);
    // Switching types asks to save the tuned type: kept.
    dialogs.Act([](Form& box) { guitest::PressBoxButton(box, "Yes"); });
    editor->cboDeviceType->setCurrentIndex(global);
    emit editor->cboDeviceType->activated(global);
    DoEvents();
    ASSERT_EQ(editor, LoadedInstance<frmDeviceEditor>());
    EXPECT_EQ(currentDeviceType, QStringLiteral("pa_9999x9999f999"));
    EXPECT_TRUE(editingGlobalType);
    const std::map<int, QVariant> globalValues = BusTypeValues(currentDeviceType);
    ASSERT_FALSE(globalValues.empty());
    int compared = 0;
    const PropertyListModel& rows = editor->suiPropertyList->Rows();
    for (int position = 1; position <= rows.Count(); ++position)
    {
        const PropertyRow& row = *rows.At(position);
        if (row.IsHeading() || row.Kind() != RowKind::FreeEntry)
            continue;
        const int index = editor->AlgorithmIndices[static_cast<std::size_t>(row.Data())];
        EXPECT_EQ(globalValues.at(index).toString(), row.ValueText()) << row.Name().toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 20);

    // The next board, started over the bus as the demo driver starts one.
    ASSERT_TRUE(guitest::InspectNextBoardOverTheBus(kTunedBoardGuardMs));
    const std::map<QString, guitest::EngineRecord> records = guitest::EngineRecords();
    std::set<QString> failedClean;
    for (const auto& [location, record] : records)
        if (truth[location] == QLatin1String("clean") && !record.errorText.trimmed().isEmpty() &&
            record.errorText.trimmed() != QLatin1String("OK."))
        {
            failedClean.insert(location);
            EXPECT_TRUE(record.errorText.contains(QLatin1String(">Height")))
                << location.toStdString() << " " << record.errorText.toStdString();
        }
    EXPECT_EQ(failedClean, cleanOfType);
    for (const QString& location : otherClean)
        EXPECT_FALSE(failedClean.contains(location)) << location.toStdString();
}
