// The camera page over the fake engine: the aperture adjustment and the
// aperture mean stop exactly the requests they started (also when the page
// is left during them), the dated scales backup, and the calibration grid's
// order of calls.

#include "BoxButtons.h"
#include "GuiTest.h"
#include "MainWindowFake.h"
#include "PreferenceTestHost.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/preferences/camera/frmPrefCamera.h"
#include "gui/preferences/scales/frmPrefScales.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/ConsoleList.h"
#include "gui/startup/windows/frmConsoleOutput.h"

#include <fstream>
#include <sstream>

using namespace gui;

namespace
{

// Shows the camera page in a test host over the fake engine. The helpers turn recorded engine
// calls into short lists, so that a test can check how many requests were stopped, which ones and
// in what order.
class CameraPage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        installRoot = QStringLiteral("c:\\zqx\\");
        dataFolder = QStringLiteral("c:\\zqx\\data\\");
        std::filesystem::create_directories(OnDriveC("zqx/data"));
        // Both flags are globals, so they get a known start here. The first is true so that an
        // adjustment visibly takes it away and gives it back.
        emStopFullScreenAllowed = true;
        apertureMeanRunning = false;
        page = new frmPrefCamera(host);
        host.ShowPage(page);
    }

    // The ids handed to the engine's stop call, oldest first. Compared with the id a start call
    // returned, they show that the page stops its own request and no other.
    std::vector<int> Stopped() const
    {
        std::vector<int> ids;
        for (const auto& call : engine.CallsOf("IKT4::StopAsynchRequest"))
            ids.push_back(call.Input("requestId")->GetI4());
        return ids;
    }

    // Each switch of the XY table in order; {false, true} means it was disabled once and then
    // enabled again.
    std::vector<bool> XYTable() const
    {
        std::vector<bool> states;
        for (const auto& call : engine.CallsOf("IStage::EnableXYTable"))
            states.push_back(call.Input("fEnableXYTable")->GetBool());
        return states;
    }

    // The controls that are locked together during an aperture adjustment. The end button and the
    // aperture and focus frames are not among them, as they stay usable.
    std::vector<QWidget*> OtherControls() const
    {
        return {page->FrmScaling,         page->cmdAperature, page->cmdGetMean,   page->cmdHideMean,
                page->cmdCalibrationGrid, page->cmdManScale,  page->cmdAutoScale, page->cmdFocus};
    }

    void Answer(const char* button)
    {
        services.dialogs.Act([button](Form& box) { guitest::PressBoxButton(box, button); });
    }

    // Read as binary so that "\r\n" is compared byte for byte. A file that cannot be opened gives
    // an empty string.
    std::string ReadFile(const std::filesystem::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    guitest::PreferenceTestHost host;
    frmPrefCamera* page = nullptr;
};

TEST_F(CameraPage, SetAndEndApertureSwitchTheControlsAndStopTheLiveRequest)
{
    // The engine answers the start with id 5, the id the end button must stop later.
    engine.Returns("IDisplay::StartPsuedoLive", {guitest::OutI4("requestId", 5)});
    page->cmdAperature->click();
    for (QWidget* control : OtherControls())
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(page->cmdEndAperature->isEnabled());
    EXPECT_TRUE(page->FrmAperature->isEnabled());
    EXPECT_TRUE(page->FraFocus->isEnabled());
    EXPECT_FALSE(emStopFullScreenAllowed);
    // Only the disabling has happened so far; the list grows to {false, true} once the adjustment
    // ends.
    EXPECT_EQ(XYTable(), std::vector<bool>{false});
    // The instructions stay open (modeless) while the operator works.
    EXPECT_NE(sharedMessageBox().count(), 0);

    page->cmdEndAperature->click();
    EXPECT_EQ(Stopped(), std::vector<int>{5});
    for (QWidget* control : OtherControls())
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_TRUE(emStopFullScreenAllowed);
    EXPECT_EQ(XYTable(), (std::vector<bool>{false, true}));
}

TEST_F(CameraPage, LeavingDuringAnAdjustmentEndsIt)
{
    engine.Returns("IDisplay::StartPsuedoLive", {guitest::OutI4("requestId", 8)});
    page->cmdAperature->click();
    // The page is unloaded without a click on the end button, so the unload itself must stop
    // request 8, restore the full-screen flag and enable the table.
    host.UnloadPage();
    EXPECT_EQ(Stopped(), std::vector<int>{8});
    EXPECT_TRUE(emStopFullScreenAllowed);
    EXPECT_EQ(XYTable(), (std::vector<bool>{false, true}));
}

TEST_F(CameraPage, ARefusedLiveRequestIsToldAndNothingIsStopped)
{
    // No answer is scripted for the live request, so the page gets no request id. It tells the
    // operator with text 3360, and the end button then has nothing to stop but still restores the
    // flag.
    page->cmdAperature->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(3360));
    page->cmdEndAperature->click();
    EXPECT_TRUE(Stopped().empty());
    EXPECT_TRUE(emStopFullScreenAllowed);
}

TEST_F(CameraPage, TheMeanStopsItsOwnRequestOnHideAndOnLeaving)
{
    // Hide without Display calls nothing.
    page->cmdHideMean->click();
    EXPECT_TRUE(Stopped().empty());

    // Both starts below get the same id 3, so the list {3, 3} stands for two runs: the first
    // stopped by the hide button, the second by the unload.
    engine.Returns("ICalibration::StartGettingAperatureMean", {guitest::OutI4("requestId", 3)});
    page->cmdGetMean->click();
    EXPECT_TRUE(apertureMeanRunning);
    page->cmdHideMean->click();
    EXPECT_FALSE(apertureMeanRunning);
    page->cmdGetMean->click();
    host.UnloadPage();
    EXPECT_EQ(Stopped(), (std::vector<int>{3, 3}));
    EXPECT_FALSE(apertureMeanRunning);
}

TEST_F(CameraPage, ARefusedMeanIsToldAndLeavesNothingRunning)
{
    // The start is not scripted, so it yields no request. The running flag must stay down, or
    // hiding would send a stop for a request that does not exist.
    page->cmdGetMean->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(3361));
    EXPECT_FALSE(apertureMeanRunning);
    page->cmdHideMean->click();
    EXPECT_TRUE(Stopped().empty());
}

TEST_F(CameraPage, TheBackupIsNamedByTheClocksDayAndOverwritesThatDaysCopy)
{
    // Fixes the clock, as the backup name holds the day first: 5 March 2024 becomes "05-03-2024".
    services.timers.SetLocalStart(QDateTime(QDate(2024, 3, 5), QTime(16, 30)));
    std::ofstream(OnDriveC("zqx/data/scale.wqn"), std::ios::binary) << "first\r\n";
    const std::filesystem::path backup = OnDriveC("zqx/dataold/scale(05-03-2024).wqn");
    // The second pass runs on the same day with other content, so the same backup name is met
    // again and has to hold "second" afterwards.
    for (const char* content : {"first\r\n", "second\r\n"})
    {
        std::ofstream(OnDriveC("zqx/data/scale.wqn"), std::ios::binary) << content;
        Answer("OK");
        services.files.Choose(QStringLiteral("c:\\zqx\\elsewhere.wqn"));
        page->cmdManScale->click();
        // Checked within the loop, because the next pass overwrites the copy.
        EXPECT_EQ(ReadFile(backup), content);
    }
    // One request per pass. The first is examined: it proposes the dated name in the dataold
    // folder.
    ASSERT_EQ(services.files.Requests().size(), 2U);
    const SaveFileRequest& request = services.files.Requests()[0];
    EXPECT_EQ(request.fileName, QStringLiteral("scale(05-03-2024).wqn"));
    EXPECT_EQ(request.initialFolder, QStringLiteral("c:\\zqx\\dataold"));
    EXPECT_EQ(request.title, TextOrEmpty(677));
    // The name picked is not used.
    EXPECT_FALSE(std::filesystem::exists(OnDriveC("zqx/elsewhere.wqn")));
    EXPECT_NE(frmPrefScales::LoadedIn(host.Window()), nullptr);
}

TEST_F(CameraPage, AMissingScalesFileOrACancelStillOpenTheScalesPage)
{
    // No scales file has been written yet. The first box is the prompt answered here, the second
    // the message with text 678.
    Answer("OK");
    services.files.Choose(QStringLiteral("c:\\zqx\\dataold\\x.wqn"));
    page->cmdManScale->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 2U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[1].prompt, TextOrEmpty(678));
    EXPECT_NE(frmPrefScales::LoadedIn(host.Window()), nullptr);
    // Unloaded so that the next check finds a page only if the next click opens one.
    frmPrefScales::LoadedIn(host.Window())->Unload();

    std::ofstream(OnDriveC("zqx/data/scale.wqn")) << "scales\n";
    Answer("OK");
    services.files.Choose(std::nullopt);
    page->cmdManScale->click();
    // Only the prompt is added to the two boxes before: a cancelled file dialog brings no message.
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), 3U);
    // The check throws if the folder is missing, so it also shows that dataold exists, without a
    // copy in it.
    EXPECT_TRUE(std::filesystem::is_empty(OnDriveC("zqx/dataold")));
    EXPECT_NE(frmPrefScales::LoadedIn(host.Window()), nullptr);

    // Cancel in the prompt: no dialog and no page.
    frmPrefScales::LoadedIn(host.Window())->Unload();
    Answer("Cancel");
    page->cmdManScale->click();
    // Still the two requests of the earlier clicks: the first asked for a file name too, although
    // there was no file to copy.
    EXPECT_EQ(services.files.Requests().size(), 2U);
    EXPECT_EQ(frmPrefScales::LoadedIn(host.Window()), nullptr);
}

TEST_F(CameraPage, TheCalibrationGridShowsTheConsoleBeforeItsTwoCalls)
{
    guitest::MainWindowFake engineerWindow("frmEngineer");
    // The page reaches the console through the engineer window, so the fake needs a console list
    // and its link must be installed before the click.
    engineerWindow.console = new ConsoleList(engineerWindow.window);
    const SeamInstallation link = SeamOf<EngineerWindowLink>().Install(engineerWindow);
    bool consoleFirst = false;
    // The lambda runs at the moment of the engine call and notes whether the console window is
    // loaded then. Checked after the click, the order could not be told.
    engine.On("ICalibration::Regional2DIntensityMeasure",
              {S_OK,
               {},
               [&](const auto&) { consoleFirst = LoadedInstance<frmConsoleOutput>() != nullptr; },
               {}});
    page->cmdCalibrationGrid->click();
    EXPECT_TRUE(consoleFirst);
    std::vector<std::string> calls;
    // Searching backwards from position 0 can match only at the start, so this keeps the names
    // that begin with the interface. Calls to other interfaces do not disturb the comparison.
    for (const std::string& name : engine.CallNames())
        if (name.rfind("ICalibration::", 0) == 0)
            calls.push_back(name);
    EXPECT_EQ(calls, (std::vector<std::string>{"ICalibration::Regional2DIntensityMeasure",
                                               "ICalibration::SaveHighAndLowLevelIntensityMaps"}));
}

TEST_F(CameraPage, AutomaticScalingAnsweredNoCallsNothing)
{
    guitest::MainWindowFake engineerWindow("frmEngineer");
    engineerWindow.console = new ConsoleList(engineerWindow.window);
    const SeamInstallation link = SeamOf<EngineerWindowLink>().Install(engineerWindow);
    Answer("No");
    page->cmdAutoScale->click();
    Answer("Yes");
    page->cmdAutoScale->click();
    // One call after two clicks: the No called nothing and the Yes called once.
    EXPECT_EQ(engine.CountOf("ICalibration::AutoScale"), 1);
}

} // namespace
