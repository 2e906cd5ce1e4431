// Alarm files: the actions an alarm's bits ask for, in the order the
// operator meets them, the charts read from the file, the one move of the
// file over the last alarm, and the alarm programs started by argument list.

#include "LinesideWorkspace.h"

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/DirectDisplay.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/lineside/AlarmConfig.h"
#include "engine/inspection/legacy/lineside/AlarmFile.h"
#include "engine/inspection/legacy/lineside/BarChart.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Replaces the alarm code's outside calls with recorders that append to one shared trace, so a
// test can compare which actions ran and also their order across messages, output changes and
// program starts.
class AlarmFiles : public ::testing::Test
{
protected:
    // The resets come first because the alarm configuration and the outside calls live beyond one
    // test; hooks put in before a reset could be lost, and masks of an earlier test would change
    // the actions.
    AlarmFiles()
    {
        reset_older_config();
        reset_alarm_config();
        AlarmOutside& outside = alarm_outside();
        outside.askOperator = [this](const std::string& text)
        {
            trace.push_back("ask " + text);
            return 0;
        };
        outside.postMessage = [this](const std::string& text, int milliseconds)
        { trace.push_back("post " + std::to_string(milliseconds) + " " + text); };
        outside.setAlarmOutput = [this](int state)
        { trace.push_back("output " + std::to_string(state)); };
        outside.runProgram = [this](const kyv::process::SpawnRequest& request)
        {
            // Every program starts by name with its arguments; a shell
            // would take the argument text as a command.
            const std::string name = std::filesystem::path(request.program).filename().string();
            EXPECT_TRUE(name != "sh" && name != "bash" && name != "dash") << name;
            // A space or shell character in the program name would mean that arguments or a
            // command line had been packed into it instead of going into request.arguments.
            EXPECT_EQ(request.program.find_first_of(" &;|"), std::string::npos);
            std::string entry = "run " + request.program;
            for (const std::string& argument : request.arguments)
                entry += " " + argument;
            entry += request.wait ? " (waited)" : " (alone)";
            if (request.wait)
            {
                // A waited program needs a time limit, or one that hangs would hold up the alarm
                // handling with it.
                EXPECT_GT(request.timeout.count(), 0);
            }
            trace.push_back(entry);
            kyv::process::RunResult result;
            result.started = true;
            // A program left alone is reported as started but not finished, because nobody waited
            // for its exit code.
            result.finished = request.wait;
            result.exitCode = 0;
            return result;
        };
    }
    // The hooks capture this, so they must be taken out before trace is destroyed. The destructor
    // body runs before the members go, and the workspace is still there during the resets.
    ~AlarmFiles() override
    {
        reset_alarm_outside();
        reset_alarm_config();
        reset_older_config();
    }

    // Declared first, so the workspace exists before the constructor body runs its resets and
    // outlives the other members.
    LinesideWorkspace workspace;
    kyv::timing::TestClock clock{0.0};
    // Holds on to clock, so it is declared after it and destroyed before it.
    kyv::timing::ScopedClock scopedClock{clock};
    std::vector<std::string> trace;
};

// Line E3 carries bits 1 + 2, and the default masks give 1 | 1 = 1, the timed message alone. Its
// 5000 ms are the default displaySeconds of 5. The older last_alarm.csv must be replaced as a
// whole, not appended to.
TEST_F(AlarmFiles, AnE3LineWithTheDefaultMasksShowsATimedMessageAndBecomesTheLastAlarm)
{
    // Bits 1 and 2 both have mask 1: a timed message of five seconds.
    LinesideWorkspace::Write("log/alarm.csv", "E3,Paste height low\n");
    LinesideWorkspace::Write("log/last_alarm.csv", "an older alarm\n");
    check_alarm();
    EXPECT_EQ(trace,
              (std::vector<std::string>{"output 0", "post 5000 Paste height low", "output 0"}));
    EXPECT_FALSE(LinesideWorkspace::Exists("log/alarm.csv"));
    EXPECT_EQ(LinesideWorkspace::Read("log/last_alarm.csv"), "E3,Paste height low\n");

    trace.clear();
    check_alarm(); // handled once: no file, nothing happens
    EXPECT_TRUE(trace.empty());
}

// The default mask of bit 4 is 6 = 2 + 4, which gives the alarm output and the question. Value 1
// is not in it, so no timed message is posted, and the output returns to 0 only after the operator
// has answered.
TEST_F(AlarmFiles, BitValue4SetsTheAlarmOutputAndWaitsForTheOperator)
{
    LinesideWorkspace::Write("log/alarm.csv", "A4,Stop the line\n");
    check_alarm();
    EXPECT_EQ(trace, (std::vector<std::string>{"output 2", "ask Stop the line", "output 0"}));
}

// The four numbers of the A line are the masks of bits 1, 2, 4 and 8 in that order. Both alarm
// lines are merged into one alarm: their masks are or-ed and their texts joined by a newline.
// Although 63 contains value 1, the trace has no post entry, so the question takes the place of
// the timed message.
TEST_F(AlarmFiles, TheConfiguredMasksStartTheAlarmProgramsWithTheAlarmFile)
{
    LinesideWorkspace::Write("data/alarm_config.txt",
                             "# masks of bits 1, 2, 4 and 8\nA 57 1 6 6\nT 7\n");
    LinesideWorkspace::Write("log/alarm.csv", "E1,first\nE8,second\n");
    older_config().alarmSettings = {1, 1};
    check_alarm();
    const std::string log = LinesideWorkspace::Read("log/alarms.log");
    // Bits 1 and 8: masks 57 | 6 = 63, every action.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"output 2", "run alarm_program_1 log/alarm.csv (alone)",
                                        "run alarm_program_2 log/alarm.csv (alone)",
                                        "run alarm_program_3 log/alarm.csv (waited)",
                                        "ask first\nsecond", "output 0"}));
    EXPECT_NE(log.find(" first\nsecond\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" Alarm: Cleared\n"), std::string::npos) << log;
    EXPECT_EQ(alarm_config().displaySeconds, 7);
}

// Mask 56 = 8 + 16 + 32 asks for the three programs and nothing else, so the trace holds just the
// two output changes. The replaced hook starts programs for real and records nothing; that the
// alarm file still moves to last_alarm.csv shows that the failed starts did not end the handling.
TEST_F(AlarmFiles, AMissingAlarmProgramLeavesTheRestOfTheAlarmDone)
{
    // The engine's own program start, with no alarm program on the PATH.
    alarm_outside().runProgram = [](const kyv::process::SpawnRequest& request)
    { return kyv::process::RunProgram(request); };
    const char* const previous = std::getenv("PATH");
    // Copied before setenv, since changing the variable can invalidate the pointer getenv
    // returned.
    const std::string savedPath = previous ? previous : "";
    // The workspace folder becomes the whole search path, so an alarm program installed on the
    // machine cannot be found and started.
    setenv("PATH", std::filesystem::current_path().c_str(), 1);
    LinesideWorkspace::Write("data/alarm_config.txt", "A 56 0 0 0\n");
    LinesideWorkspace::Write("log/alarm.csv", "E1,no programs here\n");
    check_alarm();
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"output 0", "output 0"}));
    EXPECT_EQ(LinesideWorkspace::Read("log/last_alarm.csv"), "E1,no programs here\n");
}

// A failed load returns -1 and leaves the defaults in force. The flags of an alarm are the masks
// of its set bits or-ed together: bits value 3 gives 1 | 1 = 1, and 4 gives 6.
TEST_F(AlarmFiles, AMissingConfigurationKeepsTheLoadTimeMasks)
{
    EXPECT_EQ(load_alarm_config("data/alarm_config.txt"), -1);
    const AlarmConfig config = alarm_config();
    EXPECT_EQ(config.actionMasks, (std::array<int, 4>{1, 1, 6, 6}));
    EXPECT_EQ(config.displaySeconds, 5);
    EXPECT_EQ(alarm_action_flags(config, 3), 1);
    EXPECT_EQ(alarm_action_flags(config, 4), 6);
    EXPECT_EQ(alarm_action_flags(config, 0x10), 0); // bits above 8 have no mask
}

// The configuration is loaded once, by the first alarm, and a missing file counts as that load.
// Masks of zero written later therefore have no effect until an "re" line arrives. That line must
// work before the lines after it are acted on: the E1 below it already gets mask 0 and shows no
// message.
TEST_F(AlarmFiles, AReloadLineReadsTheConfigurationAgain)
{
    LinesideWorkspace::Write("log/alarm.csv", "E1,before\n");
    check_alarm(); // the first alarm loads the (missing) configuration
    LinesideWorkspace::Write("data/alarm_config.txt", "A 0 0 0 0\n");
    LinesideWorkspace::Write("log/alarm.csv", "E1,ignored\n");
    trace.clear();
    check_alarm();
    EXPECT_EQ(trace.size(), 3u); // no reload: still the timed message
    LinesideWorkspace::Write("log/alarm.csv", "re\nE1,silent\n");
    trace.clear();
    check_alarm();
    EXPECT_EQ(trace, (std::vector<std::string>{"output 0", "output 0"}));
}

// Runs the line reader directly, without check_alarm, so no action is taken and the file stays
// where it is. Each chart is copied as it is handed over; the bits and the text go to reading when
// the caller passes one.
std::vector<AlarmChart> ChartsOf(const std::string& text, AlarmReading* reading = nullptr)
{
    LinesideWorkspace::Write("log/alarm.csv", text);
    std::FILE* file = std::fopen("log/alarm.csv", "r");
    std::vector<AlarmChart> charts;
    const AlarmReading read =
        read_alarm_lines(file, [&](const AlarmChart& chart, int) { charts.push_back(chart); });
    std::fclose(file);
    if (reading)
        *reading = read;
    return charts;
}

// The thirteen values are 10 to 130. Twelve fit, so the last kept entry is index 11 with p12 and
// 120, and p13 is dropped. The second title must neither rename the first chart nor start another,
// and the "d" line leaves exactly one chart handed over.
TEST_F(AlarmFiles, AThirteenthChartValueAndEveryLaterChartLineAreIgnored)
{
    std::string text = "c  Heights\n";
    for (int i = 1; i <= 13; ++i)
        text += "c,p" + std::to_string(i) + "," + std::to_string(i * 10) + "\n";
    text += "c  Next title\nc,late,5\nd\n";
    const std::vector<AlarmChart> charts = ChartsOf(text);
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].title, "Heights");
    EXPECT_EQ(charts[0].count, 12);
    EXPECT_EQ(charts[0].names[11], "p12");
    EXPECT_EQ(charts[0].values[11], 120);
}

// The first line keeps 199 characters: "E1," and 196 of its 300 x. The bits are 1 | 2 = 3. In all
// the lines offer 197 + 20 * 151 = 3217 characters of text, newlines included, and the result must
// stay within kAlarmTextLimit.
TEST_F(AlarmFiles, AlarmLinesAreCutAndTheTextKeptToItsRoom)
{
    std::string text = "E1," + std::string(300, 'x') + "\n";
    for (int i = 0; i < 20; ++i)
        text += "A2," + std::string(150, 'y') + "\n";
    AlarmReading reading;
    ChartsOf(text, &reading);
    EXPECT_EQ(reading.bits, 3);
    EXPECT_LE(reading.text.size(), kAlarmTextLimit);
    EXPECT_EQ(reading.text.substr(0, 197), std::string(196, 'x') + "\n");
    // The cut-off rest of the long line is not read as a line of its own.
    EXPECT_EQ(reading.text.find("xE"), std::string::npos);
}

// Draws into a plain byte buffer in memory, so the tests can look at single pixels of a chart
// without a screen.
class BarCharts : public ::testing::Test
{
protected:
    BarCharts() : display_(kWidth, kHeight, kWidth, kHeight, 0, image_.data(), 0)
    {
        set_frame_display(&display_);
        display_attach(0, 0, 0, 0);
    }
    // The global frame display points at display_, so it is cleared before that member is
    // destroyed.
    ~BarCharts() override
    {
        set_frame_display(nullptr);
        display_attach(0, 0, 0, 0);
    }
    unsigned char Pixel(int x, int y) const
    {
        // The image is stored row by row with one byte a pixel and no padding, so pixel (x, y) is
        // at y * 800 + x.
        return image_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }

    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    // Declared before display_, whose constructor takes the buffer's address; in the other order
    // it would be read before the vector exists.
    std::vector<unsigned char> image_ = std::vector<unsigned char>(kWidth * kHeight, 0);
    CDirectDisplay display_;
};

// With these edges base is 180, step is 162 / 3 = 54 and middle is 54 * 4 / 5 / 2 = 21, half of a
// bar that fills four fifths of its step. The bars are probed at x 585 and 693 and the gap at 639,
// three pixels above the base line. The value 30 is the largest, so its bar is also probed at y
// 47.
TEST_F(BarCharts, ABlankNameLeavesAGapAtItsPlace)
{
    const int values[3] = {10, 20, 30};
    const std::string names[3] = {"one", "blank", "three"};
    draw_bar_chart(values, 3, 530, 30, 730, 230, names, "Chart", 0, 0);
    const int base = 230 - 50;
    const int step = (730 - 530 - 38) / 3;
    const int middle = step * 4 / 5 / 2;
    for (int i : {0, 2})
        EXPECT_EQ(Pixel(530 + 34 + i * step + middle, base - 3), 2) << i;
    EXPECT_EQ(Pixel(530 + 34 + step + middle, base - 3), 0);
    // The tallest bar reaches the top of the scale.
    EXPECT_EQ(Pixel(530 + 34 + 2 * step + middle, 30 + 17), 2);
}

// The span between these values is 4294967294, more than an int holds, so scaling in int would
// overflow. The probe at (614, 120) lies 50 pixels into the first step of 81, inside the width a
// filled bar would have (64).
TEST_F(BarCharts, HugeValuesDrawWithinTheChart)
{
    const int values[2] = {2147483647, -2147483647};
    const std::string names[2] = {"max", "min"};
    draw_bar_chart(values, 2, 530, 30, 730, 230, names, "Extremes", 3, 0);
    EXPECT_EQ(Pixel(530 + 34 + 50, 230 - 50 - 60), 0); // style 3 fills no bars
}

} // namespace
