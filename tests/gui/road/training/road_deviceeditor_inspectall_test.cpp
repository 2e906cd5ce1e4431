// The device editor's "Inspect All" on the virtual machine: after a board
// has been inspected, the engine inspects exactly the board's locations of
// the edited type, and every cell of the report equals what an independent
// python computation makes of the engine's own lists (read over the bus).
// The report saved as CSV reads back with the grid's cells; three runs give
// the repeatability table, whose colours are sampled from the screen.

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
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/ScriptedServices.h"
#include "gui/startup/client/StartupClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <map>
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

// The rows python's csv module reads from a file.
QJsonArray PythonCsvRows(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "with open(sys.argv[1], newline='') as f:\n"
                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                  path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
    {
        ADD_FAILURE() << "python: " << python.readAllStandardError().toStdString();
        return {};
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The colour most pixels of a rectangle of the image have.
QRgb MostCommonColour(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.valid(x, y))
                ++counts[image.pixel(x, y) & RGB_MASK];
    QRgb most = 0;
    int seen = 0;
    for (const auto& [colour, count] : counts)
        if (count > seen)
        {
            most = colour;
            seen = count;
        }
    return most;
}

// Whether some pixel of the rectangle is the colour, give or take a little
// for the text's edges.
bool HoldsColour(const QImage& image, const QRect& area, const QColor& wanted)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
        {
            if (!image.valid(x, y))
                continue;
            const QColor seen = image.pixelColor(x, y);
            if (std::abs(seen.red() - wanted.red()) <= 24 &&
                std::abs(seen.green() - wanted.green()) <= 24 &&
                std::abs(seen.blue() - wanted.blue()) <= 24)
                return true;
        }
    return false;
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

    // Save As: the file python's csv module reads holds the caption, an
    // empty line and the grid's rows, each with its trailing empty field.
    ScriptedFileDialogs files;
    ServiceSet scripted;
    scripted.files = &files;
    InstallServices(scripted);
    const QString csvPath = installRoot + QStringLiteral("Inspect All Report.csv");
    files.Choose(csvPath);
    report->cmdSaveAs->click();
    ASSERT_EQ(files.Requests().size(), 1u);
    const QJsonArray lines = PythonCsvRows(NativePath(csvPath));
    ASSERT_EQ(lines.size(), grid.Rows() + 2);
    EXPECT_EQ(lines[0].toArray()[0].toString(), report->windowTitle());
    EXPECT_TRUE(lines[1].toArray().isEmpty());
    for (int r = 0; r < grid.Rows(); ++r)
    {
        const QJsonArray fields = lines[r + 2].toArray();
        ASSERT_EQ(fields.size(), grid.Cols() + 1) << "line " << r + 2;
        for (int c = 0; c < grid.Cols(); ++c)
            EXPECT_EQ(fields[c].toString(), grid.TextMatrix(r, c)) << r << "," << c;
        EXPECT_EQ(fields[grid.Cols()].toString(), QString());
    }

    // Repeatability: three runs of the same locations, the 9-column table.
    editor->suiButtonsPanel->Click("cmdRepeatability");
    ASSERT_TRUE(WaitUntil(
        []
        {
            const frmInspectAllResults* shown = LoadedInstance<frmInspectAllResults>();
            return shown != nullptr && shown->flexGridResults->Cells().Cols() == 9;
        },
        3 * kInspectAllGuardMs))
        << "no repeatability report";
    frmInspectAllResults* repeatability = LoadedInstance<frmInspectAllResults>();
    const FlexGridModel& table = repeatability->flexGridResults->Cells();
    EXPECT_EQ(table.Rows(), rows.size() + 1);
    EXPECT_EQ(table.TextMatrix(1, 0), type);
    repeatability->raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(repeatability));
    DoEvents();
    QTest::qWait(200);
    guitest::SaveGrab(*repeatability, QStringLiteral("inspect-all-repeatability"));
    const QImage legend = guitest::Grabbed(*repeatability->frameLegend);
    ASSERT_FALSE(legend.isNull()) << "the report is not on the screen";
    const std::array<QColor, 3> legendColours{QColor(255, 0, 0), QColor(255, 128, 0),
                                              QColor(0, 255, 0)};
    for (std::size_t i = 0; i < legendColours.size(); ++i)
    {
        const QRect text = repeatability->lblLegend[i]->geometry();
        EXPECT_TRUE(HoldsColour(legend, text, legendColours[i]))
            << repeatability->lblLegend[i]->text().toStdString();
    }
    FlexGrid& shownGrid = *repeatability->flexGridResults;
    const QImage cells = guitest::Grabbed(*shownGrid.viewport());
    const QRect firstCell = shownGrid.visualRect(shownGrid.model()->index(1, 1));
    EXPECT_EQ(MostCommonColour(cells, firstCell.adjusted(1, 1, -1, -1)),
              qRgb(255, 255, 240) & RGB_MASK);
}
