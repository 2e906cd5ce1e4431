// The calibration object's scale, intensity, laser, rotation and scan
// methods and the lighting controller's calibrations in process, through
// the engine object of the simulated installation (its single-file camera,
// no lighting controller).

#include "EngineWithConsole.h"

#include "engine/acquisition/framestore/BaseFS.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/RotationTables.h"
#include "engine/paste/calibration/pas/PasCalibration.h"
#include "platform/com/Conversions.h"
#include "platform/time/Clock.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Named apart: the test files are compiled together.
namespace calibration_object_test
{
namespace
{

namespace fs = std::filesystem;

// Common ground for the calibration tests: an idle machine, with helpers that follow asynchronous
// requests through the engine's event list. Requests end on their own time, so the tests note the
// number of ends before a start and wait for it to grow.
class CalibrationObject : public object_tests::EngineWithConsole
{
protected:
    CalibrationObject()
    {
        // The wait that follows asks for more than zero ends, so it returns as soon as the
        // start-up's own end is in the list. Its result is not looked at: after the time limit the
        // test simply goes on.
        SetState(kStateWaitingForBoard);
        // The exclusive methods are refused while the start-up's request
        // still runs, as it can on a loaded machine.
        WaitForRequestEndAfter(0);
    }
    static void SetState(int state) { TheControl()->SystemState().SetState(state, 0); }

    // The asynchronous requests ended so far (the start-up's among them).
    std::size_t RequestEnds() const
    {
        const std::vector<std::string> events = engine_.Events();
        // The blank after the word belongs to the prefix, so an event whose name only begins with
        // the same letters is not counted.
        return static_cast<std::size_t>(std::count_if(
            events.begin(), events.end(),
            [](const std::string& line) { return line.rfind("AsynchRequest ", 0) == 0; }));
    }

    bool WaitForRequestEndAfter(std::size_t endsBefore) const
    {
        // 200 rounds of 50 ms, so a missing end is given up after about 10 seconds.
        for (int i = 0; i < 200; ++i)
        {
            if (RequestEnds() > endsBefore)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    bool WaitForEventStarting(const std::string& prefix)
    {
        for (int i = 0; i < 200; ++i)
        {
            // The whole list is searched again in each round, including events from before the
            // call. A match that is already there returns true at once, so use a prefix that has
            // not occurred yet.
            for (const std::string& line : engine_.Events())
                if (line.rfind(prefix, 0) == 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
};

std::vector<std::int32_t> Numbers(const kyv::com::Variant& variable)
{
    std::vector<std::int32_t> numbers;
    // A failed conversion is recorded as a test failure, but the function still returns, so
    // callers check the size before they index.
    EXPECT_TRUE(IntVectorFromVariant(variable, numbers));
    return numbers;
}

// A file that can't be opened gives an empty text, so a missing file shows up as a failed
// comparison.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A rotation tables file of one type record.
std::string TablesOf(const std::string& type)
{
    return "t " + type + " 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14\n";
}

// Looks at the records held in memory, not at the file, which is how the tests tell a reload from
// a file that has merely changed.
bool TablesHold(const std::string& type)
{
    const std::vector<RotationRecord> records = rotation_table_records();
    return std::any_of(records.begin(), records.end(),
                       [&](const RotationRecord& record) { return record.type == type; });
}

class RotationCalibration : public CalibrationObject
{
protected:
    RotationCalibration()
    {
        // Overwriting is needed because an earlier test may have left its copy here, and copy_file
        // reports an error when the target exists.
        fs::copy_file(FAKE_ROTATION_PROGRAM, "090rep", fs::copy_options::overwrite_existing);
        // The tables as a board load left them; then the program's new file.
        kyv::testing::TempDrives::WriteFile(fs::current_path() / kRotationTablesFile,
                                            TablesOf("pa_before"));
        load_090_tables(kRotationTablesFile, 1);
        // Must come after the load above; written earlier, "pa_after" would be in memory from the
        // start and a reload could not be seen.
        kyv::testing::TempDrives::WriteFile(fs::current_path() / kRotationTablesFile,
                                            TablesOf("pa_after"));
        // These six numbers reach the program later as three pairs, 10 12, 20 22 and 30 32, each
        // after the word "rep".
        EXPECT_EQ(object_.SaveRotationCalibrationData(10, 12, 20, 22, 30, 32), S_OK);
    }
    // The environment belongs to the whole process, so an exit code left in it would reach the
    // next test's program.
    ~RotationCalibration() override { unsetenv("FAKE_ROTATION_EXIT"); }
};

TEST_F(RotationCalibration, TheProgramGetsItsArgumentListAndItsExitDecidesTheSuccess)
{
    struct Case
    {
        const char* exitCode;
        bool validate;
        VARIANT_BOOL success;
        const char* answerFile;
        bool reloaded;
    };
    // Only a calibration that exits with 0 reloads the tables. A validation leaves them alone even
    // when it succeeds, and any other exit code, 1 or 3 here, is no success.
    const Case cases[] = {
        {"0", false, VARIANT_TRUE, "090rep_build.txt", true},
        {"1", false, VARIANT_FALSE, "090rep_build.txt", false},
        {"0", true, VARIANT_TRUE, "090rep_verify.txt", false},
        {"3", true, VARIANT_FALSE, "090rep_verify.txt", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.exitCode) + (c.validate ? " validate" : " calibrate"));
        // Memory and file are set apart again for each case, because the first case ends with
        // "pa_after" loaded.
        load_090_tables(kRotationTablesFile, 0);
        kyv::testing::TempDrives::WriteFile(fs::current_path() / kRotationTablesFile,
                                            TablesOf("pa_before"));
        load_090_tables(kRotationTablesFile, 1);
        kyv::testing::TempDrives::WriteFile(fs::current_path() / kRotationTablesFile,
                                            TablesOf("pa_after"));
        // Without this the arguments of the case before could pass for this one's.
        fs::remove("090rep_arguments.txt");
        setenv("FAKE_ROTATION_EXIT", c.exitCode, 1);
        // Starts as the opposite of the expected answer, so a call that leaves it untouched fails
        // the case.
        VARIANT_BOOL success = c.success == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE;
        ASSERT_EQ(c.validate ? object_.ValidateRotationCalibration(&success)
                             : object_.CalibrateRotation(&success),
                  S_OK);
        EXPECT_EQ(success, c.success);
        // Every argument reached the program as given: no command
        // interpreter split or redirected anything.
        const std::string mode = c.validate ? "0" : "1";
        // One argument per line. The last is the mode, 1 to calibrate and 0 to validate, so the
        // first case ends in "30\n32\n1\n".
        EXPECT_EQ(ReadText("090rep_arguments.txt"),
                  "rep\n10\n12\nrep\n20\n22\nrep\n30\n32\n" + mode + "\n");
        // The answer file takes all the program's output, while the console shows the first line
        // only.
        EXPECT_EQ(ReadText(c.answerFile), "rotation tables mode " + mode + "\nsecond line\n");
        EXPECT_TRUE(console_->Holds("rotation tables mode " + mode));
        EXPECT_FALSE(console_->Holds("second line"));
        EXPECT_EQ(TablesHold("pa_after"), c.reloaded);
        EXPECT_EQ(TablesHold("pa_before"), !c.reloaded);
    }
}

TEST_F(RotationCalibration, AMissingProgramIsNoSuccessAndTheSwitchIsOnlyKept)
{
    // Takes away the copy the constructor made. The flag starts as true, so the call itself must
    // report the failure, and the loaded tables must survive it.
    fs::remove("090rep");
    VARIANT_BOOL success = VARIANT_TRUE;
    ASSERT_EQ(object_.CalibrateRotation(&success), S_OK);
    EXPECT_EQ(success, VARIANT_FALSE);
    EXPECT_TRUE(TablesHold("pa_before"));

    VARIANT_BOOL available = VARIANT_FALSE;
    ASSERT_EQ(object_.UseRotationCalibration(VARIANT_TRUE), S_OK);
    ASSERT_EQ(object_.IsRotationCalibrationAvailable(&available), S_OK);
    EXPECT_EQ(available, VARIANT_TRUE);
    EXPECT_TRUE(console_->Holds("Set 090 calibration to 1"));
    ASSERT_EQ(object_.UseRotationCalibration(VARIANT_FALSE), S_OK);
    ASSERT_EQ(object_.IsRotationCalibrationAvailable(&available), S_OK);
    EXPECT_EQ(available, VARIANT_FALSE);
}

TEST_F(CalibrationObject, TheScanSwitchAndTheConfigurationDecideTheAvailability)
{
    VARIANT_BOOL available = VARIANT_FALSE;
    ASSERT_EQ(object_.UseScanCalibration(VARIANT_TRUE), S_OK);
    EXPECT_TRUE(console_->Holds("Set PAS calibration to 1"));
    ASSERT_EQ(object_.IsScanCalibrationAvailable(&available), S_OK);
    // The simulated installation's configuration uses the scan data by default.
    EXPECT_EQ(available, VARIANT_TRUE);
    ASSERT_EQ(object_.UseScanCalibration(VARIANT_FALSE), S_OK);
    ASSERT_EQ(object_.IsScanCalibrationAvailable(&available), S_OK);
    EXPECT_EQ(available, VARIANT_FALSE);
}

TEST_F(CalibrationObject, AScanCalibrationIsSubmittedOnlyWhileWaitingAndTellsOfAMissingProgram)
{
    // True means only that the request was accepted. In use, nothing is submitted and the answer
    // is false; idle, it is true although the program is missing, and that failure arrives later
    // as a message.
    VARIANT_BOOL success = VARIANT_TRUE;
    SetState(kStateMachineInUse);
    ASSERT_EQ(object_.CalibrateScan(&success), S_OK);
    EXPECT_EQ(success, VARIANT_FALSE);

    SetState(kStateWaitingForBoard);
    ASSERT_EQ(object_.SetMessagePipeAsActive(), S_OK);
    fs::remove("rep2pas");
    // Taken before the submission, so the wait at the end of the test can't be satisfied by an
    // older request.
    const std::size_t endsBefore = RequestEnds();
    ASSERT_EQ(object_.CalibrateScan(&success), S_OK);
    EXPECT_EQ(success, VARIANT_TRUE);
    ASSERT_TRUE(WaitForEventStarting("GeneralMessage"));
    bool told = false;
    for (const std::string& line : engine_.Events())
        told = told || line.find("rep2pas.exe not found, PAS Calibration can not continue") !=
                           std::string::npos;
    EXPECT_TRUE(told);
    // The operator's answer is sent before the request's end is awaited.
    ASSERT_EQ(object_.MessagePipeResponse(kyvMsgRespOK), S_OK);
    EXPECT_TRUE(WaitForRequestEndAfter(endsBefore));
}

TEST_F(CalibrationObject, ALedRingFlipsItsBitOfTheLightModeAndOtherNumbersNothing)
{
    const LightingModuleInterface& lighting = lighting_module_interface();
    // Copied by value, because the calls below change the number behind the pointer.
    const int before = *lighting.current_light_mode;
    // Ring n flips the bit 1 << n: ring 2 changes the mode by 4, ring 7 by 128.
    ASSERT_EQ(object_.SetLedRing(static_cast<::LedRing>(2)), S_OK);
    EXPECT_EQ(*lighting.current_light_mode, before ^ 4);
    ASSERT_EQ(object_.SetLedRing(static_cast<::LedRing>(7)), S_OK);
    EXPECT_EQ(*lighting.current_light_mode, before ^ 4 ^ 128);
    // Just outside the range of 0 to 7 on either side.
    for (const int ignored : {8, -1})
    {
        ASSERT_EQ(object_.SetLedRing(static_cast<::LedRing>(ignored)), S_OK);
        EXPECT_EQ(*lighting.current_light_mode, before ^ 4 ^ 128);
    }
    // A second flip undoes the first, which also leaves the light mode as the test found it.
    ASSERT_EQ(object_.SetLedRing(static_cast<::LedRing>(2)), S_OK);
    ASSERT_EQ(object_.SetLedRing(static_cast<::LedRing>(7)), S_OK);
    EXPECT_EQ(*lighting.current_light_mode, before);
}

TEST_F(CalibrationObject, TheIntensityValuesAreTheRegionMeansOfANewImageWithTheirStatistics)
{
    kyv::com::Variant values;
    std::int32_t mean = -1, sigma = -1, range = -1;
    ASSERT_EQ(object_.GetLightIntensityValues(&values, &mean, &sigma, &range), S_OK);
    const std::vector<std::int32_t> means = Numbers(values);
    // 13 rows of 13 regions.
    ASSERT_EQ(means.size(), 169u);
    ASSERT_NE(vram, nullptr);
    // The regions of the image the call snapped, each without its last two
    // columns and rows, row by row.
    const int cw = XS / 13;
    // Whole-number division leaves the remainder out: a height of 100 would give regions of 7
    // rows, and the last 9 rows would belong to none.
    const int ch = YS / 13;
    double sum = 0;
    for (int r = 0; r < 13; ++r)
        for (int k = 0; k < 13; ++k)
        {
            long long total = 0;
            long long count = 0;
            // The bound drops the last two rows: with a region height of 7, region row 0 covers y
            // from 0 to 4. The columns are cut the same way, and count follows the pixels really
            // added.
            for (int y = r * ch; y < (r + 1) * ch - 2; ++y)
                for (int x = k * cw; x < (k + 1) * cw - 2; ++x, ++count)
                    total += vram[static_cast<std::ptrdiff_t>(y) * image_pitch + x];
            const double expected = static_cast<double>(total) / static_cast<double>(count);
            // A tolerance of one grey level lets the engine either round or cut the mean to a
            // whole number.
            EXPECT_NEAR(means[static_cast<std::size_t>(r * 13 + k)], expected, 1.0)
                << "region " << r << "," << k;
        }
    double variance = 0;
    for (const std::int32_t m : means)
        sum += m;
    // The statistics are worked out from the whole-number means the call returned, not from the
    // exact ones above, so they can be compared exactly.
    const double average = sum / 169.0;
    for (const std::int32_t m : means)
        variance += (m - average) * (m - average);
    EXPECT_EQ(mean, static_cast<int>(std::lround(average)));
    // The spread of a sample, divided by 169 - 1, and cut where the mean is rounded: an average of
    // 99.6 gives 100, a spread of 7.9 gives 7.
    EXPECT_EQ(sigma, static_cast<int>(std::sqrt(variance / 168.0)));
    const auto [lowest, highest] = std::minmax_element(means.begin(), means.end());
    EXPECT_EQ(range, *highest - *lowest);
    EXPECT_GT(range, 0) << "the simulated board image is not flat";
}

TEST_F(CalibrationObject, TheApertureMeasurementRunsUntilItsRequestIsStopped)
{
    std::int32_t id = -1;
    const std::size_t endsBefore = RequestEnds();
    ASSERT_EQ(object_.StartGettingAperatureMean(&id), S_OK);
    ASSERT_GE(id, 0);
    // Long enough for the prompt to appear and for a measurement that stops by itself to be
    // noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_TRUE(console_->Holds("Adjust Camera Aperture until Mean is within 3 units of"));
    EXPECT_EQ(RequestEnds(), endsBefore) << "the measurement ended by itself";
    // Stopping takes the id that the start handed out.
    ASSERT_EQ(object_.StopAsynchRequest(id), S_OK);
    EXPECT_TRUE(WaitForRequestEndAfter(endsBefore));
}

TEST_F(CalibrationObject, TheBallBearingTestMeasuresEveryLightOnTheEnginesClock)
{
    // With time standing still the test's waits take no real time.
    kyv::timing::TestClock clock;
    // Declared after the clock, so it is destroyed first and the clock outlives its use.
    const kyv::timing::ScopedClock scoped(clock);
    // The steady clock measures real time whatever the test clock says, so the limit of 5 seconds
    // shows that the waits did not really pass.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(object_.BallbearingTest(), S_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    const std::string stats = ReadText("log/ring_stats.txt");
    for (const char* light : {"hor2d-15", "yring30", "leds-80"})
        EXPECT_NE(stats.find(std::string("l ") + light), std::string::npos) << light;
    EXPECT_TRUE(console_->Holds("You need the BALLBEARING plate to carry out this test"));
}

TEST_F(CalibrationObject, WithoutALightingControllerTheCalibrationsAnswerNotRun)
{
    kyv::com::Variant achieved, currents;
    std::int32_t code = 0;
    ASSERT_EQ(object_.AutoCalibrate(&achieved, &currents, &code), S_OK);
    EXPECT_EQ(code, -1);
    // Reset so that the -1 of the first call can't stand for the second.
    code = 0;
    ASSERT_EQ(object_.CalibrateOnLocation(&achieved, &currents, &code), S_OK);
    EXPECT_EQ(code, -1);
}

TEST_F(CalibrationObject, TheLaserAlignmentCapsTheWindowAndABusyMachineChangesNothing)
{
    CBaseFS* store = TheFrameStore();
    ASSERT_NE(store, nullptr);
    // The simulated installation has no height calibration of its own.
    TheGlobalInfo()->SetCalPaste(MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
    // The first row and the number of rows, as GetWOI gives them back below.
    store->SetWOI(100, 48);
    std::int32_t integration = store->GetIntegrationTime2D();
    std::int32_t existing = -5;
    // The height goes both ways: -1 asks for no window, and the camera's 48 rows come back.
    std::int32_t height = -1;
    VARIANT_BOOL prompt = VARIANT_TRUE;
    ASSERT_EQ(object_.DisplayAlignLaser(VARIANT_FALSE, VARIANT_FALSE, &integration, VARIANT_FALSE,
                                        -1, &existing, &height, &prompt, VARIANT_FALSE),
              S_OK);
    // The camera's window, the line inside it, nothing to save.
    EXPECT_EQ(height, 48);
    EXPECT_GE(existing, 0);
    EXPECT_LT(existing, 48);
    EXPECT_EQ(prompt, VARIANT_FALSE);

    // While the machine is in use the frame touches neither camera nor file.
    SetState(kStateMachineInUse);
    // More rows than either limit accepted below, so a window applied while the machine is in use
    // would show at once.
    height = 1000;
    ASSERT_EQ(object_.DisplayAlignLaser(VARIANT_FALSE, VARIANT_FALSE, &integration, VARIANT_TRUE,
                                        -1, &existing, &height, &prompt, VARIANT_TRUE),
              S_OK);
    int top = 0, rows = 0;
    store->GetWOI(top, rows);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(rows, 48);

    // Idle, the saved window is capped at the camera's largest.
    SetState(kStateWaitingForBoard);
    ASSERT_EQ(object_.DisplayAlignLaser(VARIANT_FALSE, VARIANT_FALSE, &integration, VARIANT_TRUE,
                                        -1, &existing, &height, &prompt, VARIANT_TRUE),
              S_OK);
    store->GetWOI(top, rows);
    // The capped value is also written back to the caller, so the page learns what was really set.
    EXPECT_EQ(height, rows);
    EXPECT_TRUE(rows == 61 || rows == 256) << rows;
    EXPECT_EQ(prompt, VARIANT_TRUE);
}

// The operator notices the engine posts while the test runs.
class PostedNotices final : public OperatorQuestionLink
{
public:
    // Locked because a notice may be posted from another thread than the one that reads the list.
    void Post(const std::string& text) override
    {
        const std::lock_guard lock(mutex_);
        posted_.push_back(text);
    }
    std::vector<std::string> Posted()
    {
        const std::lock_guard lock(mutex_);
        // Hands over the list and leaves an empty one, so each call returns only the notices since
        // the last.
        return std::exchange(posted_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> posted_;
};

// Adds a height calibration, the log folder and a receiver for operator notices to the idle
// machine. Tests drive the camera through ApplyWindow and judge the result by the frames in the
// log folder and the notices received.
class LaserAlignment : public CalibrationObject
{
protected:
    LaserAlignment()
    {
        TheGlobalInfo()->SetCalPaste(
            MakeDevicePtr<CCalPaste>(new CCalPaste, &DeleteDevice<CCalPaste>));
        // LaserFrames walks this folder, and a directory iterator throws when the folder is
        // missing. Creating a folder that exists is no error.
        fs::create_directories("log");
    }

    // One frame that applies a window of `height` rows and saves the frame.
    void ApplyWindow(int height)
    {
        // The present integration time goes in, so the height is the one setting the caller
        // varies.
        std::int32_t integration = TheFrameStore()->GetIntegrationTime2D();
        std::int32_t existing = -1;
        std::int32_t rows = height;
        VARIANT_BOOL prompt = VARIANT_FALSE;
        ASSERT_EQ(object_.DisplayAlignLaser(VARIANT_FALSE, VARIANT_FALSE, &integration,
                                            VARIANT_TRUE, -1, &existing, &rows, &prompt,
                                            VARIANT_FALSE),
                  S_OK);
    }

    static std::vector<std::string> LaserFrames()
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator("log"))
            if (const std::string name = entry.path().filename().string();
                name.rfind("LaserLine_", 0) == 0)
                names.push_back(name);
        // A directory is listed in no fixed order. Sorting makes two lists comparable and is what
        // set_difference requires.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Must stay declared before the installation that refers to it: members are destroyed in
    // reverse order, so the installation goes first.
    PostedNotices notices_;
    LinkInstallation<OperatorQuestionLink> noticesInstalled_ =
        install_operator_question_link(notices_);
};

TEST_F(LaserAlignment, ASavedFrameGoesToTheNextFreeNumberAndKeepsTheEarlierOnes)
{
    // Earlier sessions' frames under the first numbers stay as they are.
    for (int n = 1; n <= 20; ++n)
        if (!fs::exists("log/LaserLine_" + std::to_string(n) + ".pgm"))
            kyv::testing::TempDrives::WriteFile(fs::current_path() / "log" /
                                                    ("LaserLine_" + std::to_string(n) + ".pgm"),
                                                "earlier");
    const std::vector<std::string> before = LaserFrames();
    ApplyWindow(40);
    std::vector<std::string> after = LaserFrames();
    ASSERT_EQ(after.size(), before.size() + 1);
    std::vector<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::back_inserter(added));
    ASSERT_EQ(added.size(), 1u);
    const std::string name = added.front();
    // "LaserLine_" has ten characters, so the number starts at index 10 and stoi stops at the dot:
    // LaserLine_21.pgm gives 21.
    EXPECT_GT(std::stoi(name.substr(10)), 20) << name;
    EXPECT_EQ(ReadText("log/LaserLine_1.pgm"), "earlier");

    // The frame as measured: the whole snap, no pixel darker than 9.
    const std::string image = ReadText(fs::path("log") / name);
    const std::string header =
        "P5 #LaserLine\n" + std::to_string(XS) + "\n" + std::to_string(YS) + "\n255\n";
    ASSERT_EQ(image.rfind(header, 0), 0u) << image.substr(0, 40);
    // The file holds one byte per pixel with the rows packed together, while rows in vram lie
    // image_pitch apart, hence the two different index sums below.
    ASSERT_EQ(image.size(), header.size() + static_cast<std::size_t>(XS) * YS);
    // A sample of rows and columns instead of every pixel.
    for (int y = 0; y < YS; y += 97)
        for (int x = 0; x < XS; x += 89)
        {
            // A char may be signed; without the cast a grey level of 200 would read as -56 and
            // fail both checks.
            const auto pixel = static_cast<unsigned char>(
                image[header.size() + static_cast<std::size_t>(y) * XS + x]);
            ASSERT_EQ(pixel, vram[static_cast<std::ptrdiff_t>(y) * image_pitch + x]);
            ASSERT_GE(pixel, 9);
        }

    // Without the save flag no frame is written.
    std::int32_t integration = TheFrameStore()->GetIntegrationTime2D();
    std::int32_t existing = -1, rows = -1;
    VARIANT_BOOL prompt = VARIANT_FALSE;
    ASSERT_EQ(object_.DisplayAlignLaser(VARIANT_FALSE, VARIANT_FALSE, &integration, VARIANT_FALSE,
                                        -1, &existing, &rows, &prompt, VARIANT_TRUE),
              S_OK);
    EXPECT_EQ(LaserFrames(), after);
}

TEST_F(LaserAlignment, AWindowTooTallForTheCalibratedPrecisionTellsTheOperator)
{
    // The height calibration steps a quarter of a row (4 grey levels a row):
    // 256 grey levels hold 64 rows at that step, 128 at half a row.
    ASSERT_EQ(TheCalPaste()->GetCalibratedSubPixelFactor(), 4.0);
    struct Case
    {
        int height;
        std::vector<std::string> told;
    };
    // At 4 grey levels a row, 40 rows need 160 and 64 need exactly 256, which still fits. 100 rows
    // would need 400, but only 200 at half a row, so that is the precision the notice names.
    const Case cases[] = {
        {40, {}},
        {64, {}},
        {100,
         {"System calibrated for 1/4 pixel precision!\nNew WOI size requires that the system be "
          "recalibrated for 1/2 pixel precision!\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        ApplyWindow(c.height);
        // Reading also empties the list, so each height is judged by its own notices.
        EXPECT_EQ(notices_.Posted(), c.told);
    }
}

// The files of the height calibration, name and contents.
std::vector<std::pair<std::string, std::string>> HeightCalibrationFiles()
{
    std::vector<std::pair<std::string, std::string>> files;
    // With the error code a missing data folder gives an empty list instead of an exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("data", error))
        if (const std::string name = entry.path().filename().string();
            name.rfind("Paste_3D_Calibration_Data", 0) == 0)
            files.emplace_back(name, ReadText(entry.path()));
    std::sort(files.begin(), files.end());
    return files;
}

// The laser page calls the frame every tick; the emergency stop comes while
// it does. Every frame still answers; the frames after the stop switch,
// apply and save nothing, and the machine stays stopped.
TEST_F(LaserAlignment, FramesDuringAnEmergencyStopAnswerAndChangeNothing)
{
    CBaseFS* store = TheFrameStore();
    ASSERT_NE(store, nullptr);
    store->SetWOI(100, 48);
    const int integration = store->GetIntegrationTime2D();
    // Shared with the page's thread and therefore atomic. Both are declared before the page, whose
    // lambda refers to them, so they outlive it.
    std::atomic<bool> closing{false};
    std::atomic<int> frames{0};
    // Each tick applies a window of 60 rows and an integration time 100 longer.
    auto page = std::async(std::launch::async,
                           [&]
                           {
                               while (!closing)
                               {
                                   // Set anew in each tick, because the call takes it by address;
                                   // the request stays at 100 above the first value and does not
                                   // grow from frame to frame.
                                   std::int32_t time = integration + 100;
                                   std::int32_t existing = -1, rows = 60;
                                   VARIANT_BOOL prompt = VARIANT_FALSE;
                                   object_.DisplayAlignLaser(VARIANT_FALSE, VARIANT_FALSE, &time,
                                                             VARIANT_FALSE, -1, &existing, &rows,
                                                             &prompt, VARIANT_TRUE);
                                   // Counted only after the call has returned, so a frame that
                                   // hangs stops the count.
                                   ++frames;
                               }
                           });
    // Waits for `more` frames to end; false when they do not (a hung frame).
    const auto framesEnd = [&frames](int more)
    {
        // The target is fixed when the wait begins. A frame already under way counts as the first,
        // so waiting for two makes sure that at least one began afterwards. The limit is 600
        // rounds of 50 ms, about 30 seconds.
        const int until = frames + more;
        for (int i = 0; i < 600 && frames < until; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return frames >= until;
    };
    ASSERT_TRUE(framesEnd(2));
    int top = 0, rows = 0;
    store->GetWOI(top, rows);
    // Shows that the page's frames really change the camera while idle; otherwise the unchanged
    // window at the end would prove nothing.
    EXPECT_EQ(rows, 60) << "the idle frames apply the window";

    // The emergency-stop input, as the machine watcher raises it.
    ASSERT_TRUE(TheControl()->SystemState().RaiseCriticalAlarm(kCauseEmergencyStop));
    // A frame that was admitted before the stop ends; then the camera is set
    // back and every later frame must leave it so.
    EXPECT_TRUE(framesEnd(2)) << "a frame hung in the emergency stop";
    // The order matters: set back earlier, a frame admitted before the stop could still put its 60
    // rows over these 48.
    store->SetWOI(100, 48);
    // The files are noted after the last admitted frame has ended, so any difference at the end
    // comes from a frame that ran during the stop.
    const auto calibrationFiles = HeightCalibrationFiles();
    const std::vector<std::string> laserFrames = LaserFrames();
    EXPECT_TRUE(framesEnd(3)) << "a frame hung in the emergency stop";
    closing = true;
    // The page must finish before the results are read, so that no frame is still running beside
    // the checks.
    ASSERT_EQ(page.wait_for(std::chrono::seconds(30)), std::future_status::ready);

    store->GetWOI(top, rows);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(rows, 48);
    EXPECT_EQ(HeightCalibrationFiles(), calibrationFiles);
    EXPECT_EQ(LaserFrames(), laserFrames);
    EXPECT_EQ(TheControl()->SystemState().GetState(), kStateEmergencyStop);
}

} // namespace
} // namespace calibration_object_test
