// The acquisition's operator questions, notices and height calibration as
// the engine program answers them: questions through the engine's message
// pipe, notices on the control object's event pump, the calibration from the
// global information object.

#include "engine/acquisition/Channel.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/replay/SimulatedImage.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/EventRecord.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/paste/calibration/CCalPaste.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"
#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr int kAnswerOk = 0; // the operator's OK

// Records the general messages the engine queues for the GUI, as
// "<kind> <type> <style> <asynchronous> <display time> <icon> <text>", and
// answers a question at once when it has an answer.
class GuiMessages final : public CTransmitQueue
{
public:
    // Stops the thread while this class's override and members still exist; once the base
    // destructor runs, both are gone.
    ~GuiMessages() override { StopTransmitThread(); }
    bool PostMessage(int kind, int type, int category, bool asynchronous, int displayTime,
                     const std::string& text, int icon, const std::string&) override
    {
        lines.push_back(std::to_string(kind) + " " + std::to_string(type) + " " +
                        std::to_string(category) + " " + std::to_string(asynchronous) + " " +
                        std::to_string(displayTime) + " " + std::to_string(icon) + " " + text);
        // Tests whether an answer is present, not its value, because OK is 0. The response is set
        // before PostMessage returns, so the asking code finds it without a second thread playing
        // the operator.
        if (answer)
            TheMessagePipe()->SetResponse(*answer);
        return true;
    }

    std::optional<int> answer;
    std::vector<std::string> lines;
};

// One object serves as both the unit link and the board link, so a single script covers both
// installations.
struct ScriptedUnit : InspectionUnitLink, InspectionBoardLink
{
    bool IsInspectionUnitActive() const override { return true; }
    // The folder part does not reach the image path: the replay test expects only BRD1 in it.
    std::optional<std::string> BoardName() override { return "cad\\BRD1"; }
};

class AcquisitionLinksTest : public ::testing::Test
{
protected:
    AcquisitionLinksTest()
    {
        auto queue = std::make_unique<GuiMessages>();
        // The raw pointer is taken before the move empties the unique_ptr. The control owns the
        // queue from then on, so gui is valid only as long as control is.
        gui = queue.get();
        control = std::make_unique<CControl>(std::move(queue), 10);
    }
    ~AcquisitionLinksTest() override
    {
        // The kill request comes before the destruction, and both happen here while the links and
        // simulated devices still exist.
        control->RequestKill();
        control.reset();
    }

    kyv::testing::SimulatedDevices devices;
    kyv::testing::InstalledEngineLinks links;
    GuiMessages* gui = nullptr;
    std::unique_ptr<CControl> control;
};

TEST_F(AcquisitionLinksTest, ReplayOfAMissingFileAsksTheOperatorThroughThePipe)
{
    ScriptedUnit unit;
    // The installations are kept in named variables so that they last for the whole test. unit is
    // declared before them and therefore outlives them.
    const auto unitInstalled = install_inspection_unit_link(unit);
    const auto boardInstalled = install_inspection_board_link(unit);
    set_scale_index(0);
    set_scale_name("S");
    CRegistryKey key(nullptr);
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create("SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg"));
    ASSERT_TRUE(key.SetStringValue("OfflineDirectory", "c:\\scans"));
    SimulatedImage source;
    ASSERT_TRUE(source.Initialise(devices.Section(
        "<Config><S><Name>File</Name><Width>100</Width></S></Config>", "/Config/S")));
    Channel channel{"Scan", nullptr, nullptr, true};
    AcquisitionPoint swath;
    swath.InspectionIndex = 4;
    swath.ProfilePointCount = 4; // scan 0

    // The pipe must be active and the answer ready before StartAcquire, because the question is
    // asked and answered inside that call.
    TheMessagePipe()->SetActive(true);
    gui->answer = kAnswerOk;
    // The operator's OK only acknowledges the message; the acquisition still fails.
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 2500, 1000));
    EXPECT_EQ(gui->lines,
              (std::vector<std::string>{
                  "8 0 1 0 -1 -1 There is no image file "
                  "c:\\scans\\BRD1\\BRD1@S\\BRD1#0@S.pgm \n Please Abort the Inspection"}));
    // The scale name is global, so it is cleared for the tests that follow.
    set_scale_name("");
}

TEST_F(AcquisitionLinksTest, QuestionsAreAnsweredOnlyWhileThePipeIsActive)
{
    // An answer is ready even now, so the refusal below comes from the inactive pipe and not from
    // a missing reply. The empty list confirms that nothing was queued.
    gui->answer = kAnswerOk;
    EXPECT_FALSE(operator_question_link().AskCritical("inactive"));
    EXPECT_TRUE(gui->lines.empty());
    TheMessagePipe()->SetActive(true);
    EXPECT_TRUE(operator_question_link().AskCritical("active"));
    EXPECT_EQ(gui->lines.size(), 1u);
}

TEST_F(AcquisitionLinksTest, NoticesGoToTheGuiWithoutWaiting)
{
    // Neither an active pipe nor an answer is set up here, and the notice is still queued by the
    // time Post returns. Its type is 1 where the question's was 0, and it carries a display time
    // of 3000.
    operator_question_link().Post("System calibrated for 1/8 pixel precision\n");
    EXPECT_EQ(gui->lines, (std::vector<std::string>{
                              "8 1 1 0 3000 114 System calibrated for 1/8 pixel precision\n"}));
}

TEST_F(AcquisitionLinksTest, HeightCalibrationOfTheGlobalInformation)
{
    // No global information object: nothing to answer or tell.
    EXPECT_FALSE(height_calibration_link().SubPixelFactor().has_value());
    // Must do nothing without a global object; the same call further down takes effect once one is
    // stored.
    height_calibration_link().SetWindow(61, 199);

    CGlobalInfo info;
    info.SetCalPaste(MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
    // Publishes a pointer to a local object, so it has to be cleared again before info goes out of
    // scope at the end of the test.
    theGlobalInfo.store(&info);
    CCalPaste& calibration = *info.GetCalPaste();
    height_calibration_link().SetWindow(61, 199);
    height_calibration_link().SetMaxSubPixelFactor(2);
    EXPECT_EQ(calibration.GetWoiHeight(), 61);
    EXPECT_EQ(calibration.GetWoiEndY(), 199);
    EXPECT_EQ(calibration.GetCurrentSubPixelFactor(), 2);
    // The sources read the calibrated factor, not the one they told.
    EXPECT_EQ(height_calibration_link().SubPixelFactor(),
              calibration.GetCalibratedSubPixelFactor());
    // A calibration object alone is no loaded calibration.
    EXPECT_FALSE(height_calibration_link().Calibration().has_value());
    theGlobalInfo.store(nullptr);
}

} // namespace
