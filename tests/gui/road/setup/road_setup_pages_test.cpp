// The machine set-up pages on the simulated machine, through the preference
// window over the real engine: the XY table page homes the stage and shows
// where it stands (as busctl reads the stage), its accelerations reach the
// engine (0 is refused), the camera page's manual scaling backs the scales
// file up under the day's name, the laser page has the engine draw its
// window of interest on the X screen's display, and a single repeatability
// run is marked while the engine's study runs, cleared at its end, and
// leaves one iteration in the study's append file.

#include "RoadBus.h"
#include "RoadDualFiles.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/camera/ScalesBackup.h"
#include "gui/preferences/camera/frmPrefCamera.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/laser/frmPrefLaser.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/repeatability/frmPrefTwoDCalib.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/preferences/xytable/frmPrefXYTable.h"
#include "gui/runtime/files/TextFile.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <QJsonArray>
#include <QTest>

#include <fstream>
#include <optional>
#include <sstream>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

template <class Page> Page* ShownPage(frmPreferences& window, const char* key)
{
    window.ConfigTree->SetSelectedItem(window.ConfigTree->Nodes().Find(QLatin1String(key)));
    window.ConfigTree_NodeClick();
    for (PreferencePage* page : window.LoadedPages())
        if (auto* shown = dynamic_cast<Page*>(page))
            return shown;
    return nullptr;
}

std::string Bytes(const QString& windowsPath)
{
    std::ifstream in(NativePath(windowsPath).toStdString(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The rows of a grab that a line in the engine's limit colour (green)
// crosses from side to side.
std::vector<int> LineRows(const QImage& shown)
{
    std::vector<int> rows;
    for (int y = 0; y < shown.height(); ++y)
    {
        int green = 0;
        for (int x = 0; x < shown.width(); ++x)
        {
            const QColor c = shown.pixelColor(x, y);
            green += c.green() > c.red() + 60 && c.green() > c.blue() + 60 ? 1 : 0;
        }
        if (green * 10 >= shown.width() * 9)
            rows.push_back(y);
    }
    return rows;
}

// Where the table stands as an outside client of the engine reads it:
// IStage::GetXYCoordinates with busctl (the physical X and Y).
std::optional<guitest::MachinePoint> BusStagePosition()
{
    const QJsonArray reply =
        guitest::BusCall(QStringLiteral("IStage"), QStringLiteral("GetXYCoordinates"));
    if (reply.size() != 4)
        return std::nullopt;
    return guitest::MachinePoint{reply[0].toInt(), reply[1].toInt()};
}

// How often `needle` occurs in `text`.
int Occurrences(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

void Type(QLineEdit& box, const QString& text)
{
    // Typed over the selected text, as the user replaces a value.
    box.selectAll();
    QTest::keyClicks(&box, text);
}

} // namespace

TEST_F(Road, TheSetUpPagesDriveTheSimulatedMachine)
{
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    const std::vector<SeamInstallation> engineerFeature = InstallEngineerFeature();
    const std::vector<SeamInstallation> preferencesFeature = InstallPreferencesFeature();
    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    engineer.window->cmdPreferences->click();
    frmPreferences* window = LoadedInstance<frmPreferences>();
    ASSERT_NE(window, nullptr);

    // XY table: homing ends at its request's end.
    frmPrefXYTable* table = ShownPage<frmPrefXYTable>(*window, "XYTable");
    ASSERT_NE(table, nullptr);
    table->cmdhomeXY->click();
    EXPECT_FALSE(table->cmdhomeXY->isEnabled());
    EXPECT_TRUE(WaitUntil([&] { return !table->Homing(); }, 120000)) << "homing did not end";
    EXPECT_EQ(table->lblStatus->text(), TextOrEmpty(1690));
    EXPECT_TRUE(table->cmdhomeXY->isEnabled());
    EXPECT_TRUE(window->isEnabled());
    QTest::qWait(700);
    const std::optional<guitest::MachinePoint> at = BusStagePosition();
    ASSERT_TRUE(at.has_value()) << "GetXYCoordinates over busctl failed";
    EXPECT_TRUE(table->lblXYPosition1->text().startsWith(
        QStringLiteral("Px = %1;    Py = %2;").arg(at->x).arg(at->y)))
        << table->lblXYPosition1->text().toStdString();

    // Accelerations: 2.5 reaches the engine, 0 does not (both boxes are sent).
    Type(*table->AccelerationY, QStringLiteral("3"));
    Type(*table->AccelerationX, QStringLiteral("2.5"));
    const PreferencesClient::Accelerations read = PreferencesClient().GetAccelerations({-1, -1});
    EXPECT_EQ(read.x, 2.5);
    EXPECT_EQ(read.y, 3);
    Type(*table->AccelerationX, QStringLiteral("0"));
    EXPECT_TRUE(table->lblStatus->text().startsWith(TextOrEmpty(3364)));
    EXPECT_EQ(PreferencesClient().GetAccelerations({-1, -1}).x, 2.5);

    // Camera: the backup is the scales file byte for byte.
    frmPrefCamera* camera = ShownPage<frmPrefCamera>(*window, "Camera Settings");
    ASSERT_NE(camera, nullptr);
    ASSERT_FALSE(Bytes(dataFolder + QStringLiteral("scale.wqn")).empty());
    {
        guitest::ScriptedFileDialogsScope fileDialogs;
        fileDialogs.files.Choose(installRoot + QStringLiteral("dataold\\any.wqn"));
        guitest::AnswerNextBox(dialogs, "OK");
        camera->cmdManScale->click();
    }
    EXPECT_EQ(Bytes(ScalesBackup::TargetPath()), Bytes(dataFolder + QStringLiteral("scale.wqn")));
    EXPECT_TRUE(ScalesBackup::TargetPath().endsWith(
        QDate::currentDate().toString(QStringLiteral("(dd-MM-yyyy)")) + QStringLiteral(".wqn")));

    // Laser: the engine's alignment frame is on the display, its window of
    // interest drawn as two full-width lines the window's height apart. The
    // page's frame is taken at the scans' short integration time, so it is
    // nearly black but for what the engine draws. The engine draws the lines
    // on the window's first and last rows (464 and 527 for 64 rows), but in
    // the page's view the display surface holds them a row off from there:
    // on one row each over the dark frame (465 and 527), on two over the
    // brighter board of a longer time (464-465 and 526-527). The height is
    // read to within that row.
    frmPrefLaser* laser = ShownPage<frmPrefLaser>(*window, "Laser Setup");
    ASSERT_NE(laser, nullptr);
    QTest::qWait(1000);
    const QImage shown = guitest::Grabbed(*engineer.window->picMainDisplay_);
    ASSERT_FALSE(shown.isNull()) << "the display is not wholly on the screen";
    EXPECT_TRUE(guitest::SaveGrab(*engineer.window->picMainDisplay_, QStringLiteral("laser")));
    const std::vector<int> limits = LineRows(shown);
    ASSERT_FALSE(limits.empty()) << "no window of interest on the display";
    EXPECT_NEAR(limits.back() - limits.front() + 1,
                static_cast<int>(laser->numBoxWOIHeight->Value()), 1);

    // Repeatability: a single run is marked while the engine's study runs.
    frmPrefTwoDCalib* repeatability = ShownPage<frmPrefTwoDCalib>(*window, "2DCalibration");
    ASSERT_NE(repeatability, nullptr);
    repeatability->cmdSingle->click();
    EXPECT_TRUE(randRRunActive);
    EXPECT_EQ(LoadedInstance<frmPreferences>(), nullptr);
    EXPECT_TRUE(WaitUntil([] { return !randRRunActive; }, 600000)) << "the run did not end";
    // One iteration: the board transform after each of its three
    // inspections, then its report.
    const QString appended = QStringLiteral("r_r_append_qm72.txt");
    std::string lines = Bytes(installRoot + appended);
    if (lines.empty())
        lines = Bytes(dataFolder + appended);
    EXPECT_EQ(Occurrences(lines, "\nHt R&R is"), 1) << lines;
    EXPECT_EQ(Occurrences(lines, "\nOX "), 3) << lines;
    EXPECT_TRUE(engineer.window->isEnabled());
}
