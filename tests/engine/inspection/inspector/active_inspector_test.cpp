/*
 * Runs one ActiveInspector over queues filled by hand and checks what a run leaves behind. The
 * fixture joins the inspector to the queue, results and services of one InspectorWorld. A test
 * starts a run, feeds it images and markers, usually with a null container to end the loop, and
 * waits for the end before it reads the store, because the inspector works through the queue on
 * its own thread. Images that follow a point's start marker are held back until the point's end
 * marker commits them; a repeated start marker rolls them back. Log and console text serve as
 * further evidence.
 */
#include "InspectorFixture.h"

#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/inspection/ResultOverlay.h"
#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"
#include "support/console/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace inspectortest;

namespace
{

bool Logged(const std::string& text)
{
    return LogHistory().find(text) != std::string::npos;
}

// The text must lie within a single captured line; a message split over two lines is not found.
bool Printed(const kyv::testing::ConsoleCapture& console, const std::string& text)
{
    const auto& lines = console.Lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line)
                       { return line.find(text) != std::string::npos; });
}

class ActiveInspectorTest : public ::testing::Test
{
protected:
    // Declared before the inspector, which is given pointers into it: members are destroyed in
    // reverse order, so the inspector goes first.
    InspectorWorld world;
    ActiveInspector inspector{&world.queue, &world.results, 2, world.services};

    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an inspector
    // that did not initialise.
    void SetUp() override { ASSERT_TRUE(inspector.Initialise(nullptr)); }
};

// One hand-fed run per row: the containers in order (S start, P point
// start, I image, E point end, X end, 0 null) and what the run leaves.
struct SequenceCase
{
    // Also becomes the suffix of the test's name, so it must be unique among the rows and made of
    // letters and digits.
    const char* name;
    const char* sequence;
    int committed;
    // Counts inspected locations that were not rolled back, whether or not they were committed:
    // SPIX0 leaves 1 here and 0 committed.
    int inspected;
    InspectorState state;
    const char* logLine;
};

class HandFedRun : public ActiveInspectorTest, public ::testing::WithParamInterface<SequenceCase>
{
};

TEST_P(HandFedRun, LeavesTheRecordsCountsAndStateOfItsSequence)
{
    const SequenceCase& c = GetParam();
    std::vector<ImageContainer*> items;
    int n = 0;
    // A letter that is not listed adds nothing to the run, so a mistyped sequence simply becomes
    // shorter. Images are named R1, R2 and so on in the order they appear.
    for (const char* s = c.sequence; *s != 0; ++s)
        switch (*s)
        {
        case 'S':
            items.push_back(world.Marker(AcquisitionStartMarker));
            break;
        case 'P':
            items.push_back(world.Marker(AcquisitionPointStartMarker));
            break;
        case 'I':
            items.push_back(world.Image("R" + std::to_string(++n)));
            break;
        case 'E':
            items.push_back(world.Marker(AcquisitionPointEndMarker));
            break;
        case 'X':
            items.push_back(world.Marker(AcquisitionEndMarker));
            break;
        case '0':
            items.push_back(nullptr);
            break;
        }
    // The plan expects just as many locations as the row says are inspected, so no row falls short
    // of its plan.
    world.plan.SetLocationCount(c.inspected);
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    world.Feed(items);
    ASSERT_TRUE(inspector.WaitForEnd(-1));
    EXPECT_EQ(world.store.Committed(), c.committed);
    EXPECT_EQ(inspector.InspectedCount(), c.inspected);
    EXPECT_EQ(inspector.State(), c.state);
    EXPECT_TRUE(Logged(c.logLine)) << LogHistory();
    // This covers the markers as well as the images, and it holds in the error rows too, where
    // part of the sequence is taken from the queue without being handled.
    for (const auto& container : world.containers)
        EXPECT_EQ(container->CurrentImageCount, 0) << "every container is cleared";
}

// In RepeatedPoint the second P discards R1, and E then commits R2 alone. In EndWhileInspecting
// the X arrives while the point is still open, so R1 has been inspected but is not committed, and
// the run ends in the error state.
INSTANTIATE_TEST_SUITE_P(
    Sequences, HandFedRun,
    ::testing::Values(
        SequenceCase{"TwoImages", "SPIIEX0", 2, 2, InspectorState::Idle, "Committed 2 resilts"},
        SequenceCase{"RepeatedPoint", "SPIPIEX0", 1, 1, InspectorState::Idle,
                     "Rolled back 1 results (just got an AcquisitionPointStartMarker)"},
        SequenceCase{"ImageBeforeStart", "IPIEX0", 0, 0, InspectorState::Error,
                     "Fatal Error encountered in StateMachine, exiting Inspector Loop"},
        SequenceCase{"EndWhileInspecting", "SPIX0", 0, 1, InspectorState::Error,
                     "Invalid ImageContainerType= 4"}),
    [](const auto& info) { return std::string(info.param.name); });

// R1 comes without a start marker, so the run fails and then empties the queue as far as the end
// marker. R1, R2 and the marker are taken out uninspected, and R3 is the one container left in the
// count.
TEST_F(ActiveInspectorTest, ImageBeforeStartDrainsUpToTheEndMarkerUnhandled)
{
    // Everything after the end marker stays in the queue.
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    world.Feed({world.Image("R1"), world.Image("R2"), world.Marker(AcquisitionEndMarker),
                world.Image("R3")});
    ASSERT_TRUE(inspector.WaitForEnd(-1));
    EXPECT_EQ(inspector.InspectedCount(), 0);
    EXPECT_EQ(world.queue.GetStatistics().current, 1);
}

TEST_F(ActiveInspectorTest, AbortWithoutNoWaitReturnsAfterTheDrain)
{
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    world.Feed({world.Marker(AcquisitionStartMarker), world.Marker(AcquisitionPointStartMarker),
                world.Image("R1")});
    // Abort blocks this thread until the end marker has been drained, so that marker has to come
    // from a second thread. The lambda works on the fixture by reference and is joined before the
    // store is read.
    std::thread feeder(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            world.Feed({world.Image("R2"), world.Marker(AcquisitionEndMarker)});
        });
    EXPECT_TRUE(inspector.Abort(false));
    EXPECT_TRUE(inspector.RunState().HasEnded());
    feeder.join();
    // No point end marker was fed, so nothing is committed, however many images were inspected
    // before the abort took hold.
    EXPECT_EQ(world.store.Committed(), 0);
}

TEST_F(ActiveInspectorTest, ARunDrawsWithTheErrorColoursStoredSinceTheLastOne)
{
    ResultOverlay* overlay = theInspectorOverlay();
    ASSERT_NE(overlay, nullptr);
    CRegistryKey key;
    ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(key.Create(MakeRegistryKeyPath("KT-4\\GUISettings").c_str()));
    ASSERT_TRUE(key.SetDWordValue("HeightErrorColour", 0xFF0000u)); // blue
    world.queue.Reset();
    world.queue.SetActive(true);
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    // Two markers are enough here: the colours are taken over by the run itself and need no image.
    world.Feed({world.Marker(AcquisitionStartMarker), world.Marker(AcquisitionEndMarker), nullptr});
    ASSERT_TRUE(inspector.WaitForEnd(-1));
    EXPECT_EQ(overlay->HeightErrorColour(), CBaseDisplay::ColourIndexFromRGB(0xFF0000u));
    // Removed again so that the stored colour does not carry over into later runs.
    key.DeleteValue("HeightErrorColour");
}

TEST_F(ActiveInspectorTest, ASecondRunRestartsTheThread)
{
    for (int run = 0; run < 2; ++run)
    {
        // The queue has already carried a run by the second pass, so it is reset and made active
        // again before the next start.
        world.queue.Reset();
        world.queue.SetActive(true);
        ASSERT_TRUE(inspector.StartInspection(world.Parameters())) << run;
        world.Feed({world.Marker(AcquisitionStartMarker), world.Marker(AcquisitionPointStartMarker),
                    world.Image("R1"), world.Marker(AcquisitionPointEndMarker),
                    world.Marker(AcquisitionEndMarker), nullptr});
        ASSERT_TRUE(inspector.WaitForEnd(-1));
        EXPECT_EQ(inspector.InspectedCount(), 1);
    }
    // The store adds up over both runs, while InspectedCount starts again at each one and so is 1
    // in both passes.
    EXPECT_EQ(world.store.Committed(), 2);
}

TEST_F(ActiveInspectorTest, AWaitThatGivesUpSaysSoAndKeepsTheRun)
{
    kyv::timing::TestClock clock;
    kyv::timing::ScopedClock scoped(clock);
    kyv::testing::ConsoleCapture console;
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    EXPECT_FALSE(inspector.WaitForEnd(1000));
    EXPECT_TRUE(Printed(console, "Error waiting"));
    // This line is printed although the run goes on, so it is no sign that the run is over;
    // HasEnded is what tells.
    EXPECT_TRUE(Printed(console, "Inspector is Finished!"));
    EXPECT_FALSE(inspector.RunState().HasEnded());
    // A second run cannot start beside it.
    EXPECT_FALSE(inspector.StartInspection(world.Parameters()));
    // The run is still waiting for containers, and a null is enough to let it finish before the
    // fixture is taken down.
    world.Feed({nullptr});
    EXPECT_TRUE(inspector.WaitForEnd(-1));
}

TEST_F(ActiveInspectorTest, EndOfRunWritesStatisticsAndSignalsOnce)
{
    kyv::testing::ConsoleCapture console;
    world.plan.SetLocationCount(120);
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    world.Feed({world.Marker(AcquisitionStartMarker), world.Marker(AcquisitionEndMarker), nullptr});
    ASSERT_TRUE(inspector.WaitForEnd(-1));
    EXPECT_TRUE(Logged("Only inspected 0 locations of an expected 120"));
    // With no location inspected there is nothing to average, so the line is left out.
    EXPECT_FALSE(Logged("Average Location inspection time"));
    EXPECT_TRUE(Printed(console, "++Setting Inspection finished event++"));
    EXPECT_TRUE(world.paste.summary.IsHeld());
}

} // namespace

namespace
{

// The images of a location whose inspection throws are kept for a look
// later, after the container and the location are described in the log.
TEST_F(ActiveInspectorTest, AThrowingLocationLeavesItsImagesAndGoesOn)
{
    // The type pa_throw makes the inspection throw. The container carries two images, which is why
    // two files are expected below.
    ImageContainer* broken = world.Image("Q7", "pa_throw", 70, 2);
    world.plan.SetLocationCount(2);
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    world.Feed({world.Marker(AcquisitionStartMarker), world.Marker(AcquisitionPointStartMarker),
                broken, world.Image("R1"), world.Marker(AcquisitionPointEndMarker),
                world.Marker(AcquisitionEndMarker), nullptr});
    ASSERT_TRUE(inspector.WaitForEnd(-1));
    EXPECT_EQ(world.store.Committed(), 1) << "only the broken location is lost";
    // One copy of the log is searched throughout, so the positions found in it can be compared to
    // check the order of the entries.
    const std::string log = LogHistory();
    const auto report = log.find("Exception thrown while inspecting Location");
    ASSERT_NE(report, std::string::npos);
    EXPECT_LT(report, log.find("ImageContainer Details: "));
    EXPECT_LT(log.find("Location Details: "), log.find("Attempting to save Location image(s)"));
    EXPECT_NE(log.find("Only inspected 1 locations of an expected 2"), std::string::npos);
    for (const char* name : {"Except_Q7__0.pgm", "Except_Q7__1.pgm"})
    {
        const std::filesystem::path file = kyv::paths::ToNative(MakeRootedPath("log\\") + name);
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        // pamfile, from Netpbm, must be installed where the test runs. It exits with 0 when it can
        // read the file as an image, which the existence check alone does not show.
        const std::string command = "pamfile '" + file.string() + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
}

// A location name that is not a safe file name never becomes one.
TEST_F(ActiveInspectorTest, AnUnsafeNameSavesNoExceptionImage)
{
    // The name holds a step to the parent folder. It must be refused and logged, and no file may
    // turn up one level above the log folder.
    ImageContainer* broken = world.Image("../Q8", "pa_throw");
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    world.Feed({world.Marker(AcquisitionStartMarker), world.Marker(AcquisitionPointStartMarker),
                broken, nullptr});
    ASSERT_TRUE(inspector.WaitForEnd(-1));
    EXPECT_NE(LogHistory().find("Not a usable file name for a location"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(kyv::paths::ToNative("c:\\zqx\\Q8__0.pgm")));
}

} // namespace

namespace
{

// A calibration pin of 400 x 400 microns at 100 % whose known height (from
// character 17 of its type) is 200 microns reaches the height calibration
// through the inspector's measure set, and the run on it is counted.
TEST_F(ActiveInspectorTest, ACalibrationPinReachesTheHeightCalibration)
{
    CCalPaste& calibration = world.paste.calibration;
    calibration.ResetStatistics();
    world.plan.SetLocationCount(1);
    // Counted from 0, character 17 of the type is the first digit of the last group, so the known
    // height reads as 200.
    ImageContainer* pin = world.Image("PIN1", "ca_0400x0400f100_200");
    pin->Images[0].PositiveScanSense = true;
    ASSERT_TRUE(inspector.StartInspection(world.Parameters()));
    world.Feed({world.Marker(AcquisitionStartMarker), world.Marker(AcquisitionPointStartMarker),
                pin, world.Marker(AcquisitionPointEndMarker), world.Marker(AcquisitionEndMarker),
                nullptr});
    ASSERT_TRUE(inspector.WaitForEnd(-1));
    const std::vector<CalPastePin> pins = calibration.GetPins();
    ASSERT_EQ(pins.size(), 1u);
    EXPECT_EQ(pins[0].referenceDesignator, "PIN1");
    // One inspection makes the sum equal to its single reading. The height comes from the type's
    // text and is compared as an exact value, while the grey level is measured from the image and
    // gets a tolerance of 1.
    EXPECT_DOUBLE_EQ(pins[0].heightSum, 200);
    // The pin stands 50 grey levels above the board.
    EXPECT_NEAR(pins[0].greySum, 50, 1);
    EXPECT_EQ(calibration.GetInspectionCount(), 1);
}

} // namespace
