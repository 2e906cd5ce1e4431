// The device editor's "Inspect All" on the virtual machine: after a board
// has been inspected, the engine inspects exactly the board's locations of
// the edited type, and every cell of the report equals what an independent
// python computation makes of the engine's own lists (read over the bus).

#include "RoadDeviceEditor.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmActionOnFailure.h"
#include "gui/results/links/ResultsFeature.h"
#include "gui/results/window/frmInspectAllResults.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/controls/grid/FlexGrid.h"
#include "gui/runtime/controls/grid/FlexGridModel.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QToolButton>

#include <set>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kBoardGuardMs = 300000;
constexpr int kInspectAllGuardMs = 300000;

// The report python works out from GetInspectAllResults.
QJsonObject PythonReport()
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral(ROAD_SOURCE_DIR "/inspect_all_report.py")});
    if (!python.waitForFinished(120000) || python.exitCode() != 0)
    {
        ADD_FAILURE() << "python: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// A board inspected over the bus as the demo driver starts one: the
// editor's inspect buttons wait for the loaded board to have been inspected.
bool InspectTheBoard(EngineObject& engine)
{
    std::int32_t requestId = -1;
    if (engine.Interfaces().kt4->StartInspectBoard(&requestId) < 0 || requestId < 0)
        return false;
    return WaitUntil(
        [&]
        {
            VARIANT_BOOL running = VARIANT_TRUE;
            engine.Interfaces().kt4->IsAsychRequestRunning(&running);
            return running == VARIANT_FALSE ||
                   (systemState == kyvErrorOnBoard && systemCause == kyvActionOnFailure);
        },
        kBoardGuardMs);
}

} // namespace

TEST_F(Road, TheEngineerInspectsEveryLocationOfAType)
{
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> editorFeature = InstallDeviceEditorFeature();
    const std::vector<SeamInstallation> resultsFeature = InstallResultsFeature();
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
    const StartupClient startup;
    const QString type = startup.TypeAssociatedWithLocation(chosen);
    std::set<QString> ofType;
    for (const auto& [location, kind] : truth)
        if (startup.TypeAssociatedWithLocation(location) == type)
            ofType.insert(location);
    const std::shared_ptr<EngineObject> beside = Engine().CreateObject();
    ASSERT_TRUE(InspectTheBoard(*beside)) << "the board was not inspected";
    // The planted defects stop the board for the engineer: passed.
    DoEvents();
    if (frmActionOnFailure* bar = LoadedInstance<frmActionOnFailure>())
        bar->cmdPrevious_Click();
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for the next board: " << systemState;

    // The inspection leaves its results tree in the side panel: the board
    // tree again.
    window->SetView(8);
    frmDeviceEditor* editor = guitest::EditLocationType(*window, chosen);
    ASSERT_NE(editor, nullptr) << "the device editor did not open on " << chosen.toStdString();

    const QToolButton* inspectAll =
        editor->suiButtonsPanel->Button(QStringLiteral("cmdInspectAll"));
    ASSERT_NE(inspectAll, nullptr);
    EXPECT_TRUE(inspectAll->isEnabled());
    editor->suiButtonsPanel->Click("cmdSingleInspectAll");
    ASSERT_TRUE(WaitUntil([] { return LoadedInstance<frmInspectAllResults>() != nullptr; },
                          kInspectAllGuardMs))
        << "no report";
    frmInspectAllResults* report = LoadedInstance<frmInspectAllResults>();

    const QJsonObject expected = PythonReport();
    std::set<QString> inspected;
    for (const QJsonValue& location : expected["locations"].toArray())
        inspected.insert(location.toString());
    EXPECT_EQ(inspected, ofType);

    const FlexGridModel& grid = report->flexGridResults->Cells();
    const QJsonArray rows = expected["rows"].toArray();
    ASSERT_EQ(rows.size(), 5);
    ASSERT_EQ(grid.Rows(), rows.size() + 1);
    ASSERT_EQ(grid.Cols(), 8);
    for (int r = 0; r < rows.size(); ++r)
    {
        const QJsonArray cells = rows[r].toArray();
        for (int c = 0; c < 8; ++c)
        {
            const QString shown = grid.TextMatrix(r + 1, c);
            if (cells[c].isString())
                EXPECT_EQ(shown, cells[c].toString()) << r << "," << c;
            else
                EXPECT_DOUBLE_EQ(shown.toDouble(), cells[c].toDouble())
                    << r << "," << c << " " << shown.toStdString();
        }
    }
}
