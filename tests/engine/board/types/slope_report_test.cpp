// The board's slope at the end of a board: the report file, the class text,
// the saved slope of a board without samples, and the quadrant method on
// netpbm ramps.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/model/SlopeModel.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// A binary PGM made by a netpbm command.
std::vector<std::uint8_t> Netpbm(const std::string& command, int size)
{
    // The buffer is sized from the caller's size, not from the header, so the read further down
    // can never run past it. It starts as zeros, and a failed command hands back an image that is
    // wholly or partly black.
    std::vector<std::uint8_t> pixels(std::size_t(size) * size);
    std::FILE* pipe = ::popen(command.c_str(), "r");
    int w = 0, h = 0, maxval = 0;
    // The order of these tests matters: the size is compared before any pixel is read, and fgetc
    // takes the single whitespace byte that ends a PGM header. Left in the stream, that byte would
    // shift the image by one pixel and leave the last one short. A missing command also ends here,
    // because popen itself succeeds and the header scan then fails.
    if (pipe == nullptr || std::fscanf(pipe, "P5 %d %d %d", &w, &h, &maxval) != 3 || w != size ||
        h != size || std::fgetc(pipe) == EOF ||
        std::fread(pixels.data(), 1, pixels.size(), pipe) != pixels.size())
        ADD_FAILURE() << "no image from " << command;
    // A stream from popen has to be closed with pclose, which also waits for the command to end.
    // This runs on the failure path too, since ADD_FAILURE does not leave the function.
    if (pipe != nullptr)
        ::pclose(pipe);
    return pixels;
}

// Fixture that runs each test in a temporary directory with sampling and the report file switched
// on. The slope code keeps its state in globals, so the destructor has to undo the observer, the
// switches, the board name and the working directory.
class SlopeReport : public ::testing::Test
{
protected:
    SlopeReport()
    {
        // The reports are written to a path relative to the working directory, so rep must exist
        // under the temporary root before the process moves there.
        std::filesystem::create_directories(drives_.Root() / "rep");
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(drives_.Root());
        read_slope_config("slope 1 1 0 0");
        init_slope("board.plx");
        // Installed after init_slope, so that printed holds only what the test itself causes. The
        // callback captures this, which is why the destructor clears it first.
        legacy_output::SetObserver(
            [this](legacy_output::Channel channel, const std::string& text)
            {
                if (channel == legacy_output::Channel::Console)
                    printed.push_back(text);
            });
    }
    ~SlopeReport() override
    {
        legacy_output::SetObserver({});
        read_slope_config("slope 0 0 0 0");
        init_slope("");
        // The working directory is left before drives_ is destroyed, since members are destroyed
        // only after this body has run.
        std::filesystem::current_path(saved_);
    }

    // One sample of the quantised value (a tall region: y thirds).
    static void Sample(int value, const char* name)
    {
        // Each third holds 20 pixels and only one pixel of the lower third changes, so ten times
        // its mean moves by exactly value. For 41 the pixel is 182, the sum 2082 and the scaled
        // mean 1041 against 1000, a difference of 41 that is quantised to 20. A value above 77
        // would wrap the byte.
        std::vector<std::uint8_t> tall(2 * 30, 100);
        tall[2 * 29] = static_cast<std::uint8_t>(100 + 2 * value);
        ASSERT_EQ(estimate_slope(tall.data(), 2, 30, 0, 0, 2, 30, 10, name, "pa_0603", 0), 0);
    }

    std::string ReportFile(int number) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "rep/slo%04d.txt", number);
        std::ifstream file(drives_.Root() / name);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    kyv::testing::TempDrives drives_;
    std::filesystem::path saved_;
    std::vector<std::string> printed;
};

TEST_F(SlopeReport, TheReportFileListsTheSamples)
{
    Sample(41, "r1");
    Sample(41, "r2");
    // A difference of -11 lies just past the dead band of 10 and is stored as -10.
    Sample(-11, "c3");
    EXPECT_EQ(write_slope_report(12), 10); // (20 + 20 - 10) / 3
    // The header gives the slope and the number of samples, then the samples follow in the order
    // they were taken. Each line starts with the quantised value and the weight of 40, and has the
    // second name, without its first three characters, before the first.
    EXPECT_EQ(ReportFile(12), "global_slope 10 in 3\n! 90_270= 0\n"
                              "s 20  40 2 0603       r1\n"
                              "s 20  40 2 0603       r2\n"
                              "s -10  40 2 0603       c3\n");
    EXPECT_EQ(printed.front(), "Global Slope= 10\n");
    EXPECT_TRUE(slope_samples().empty());
}

TEST_F(SlopeReport, TheClassTextComesFromTheSavedSlope)
{
    // The sign picks the class and a turned board adds 4 to it: s2 becomes s6 and s1 becomes s5. A
    // slope of zero is s0 on either kind of board.
    const struct
    {
        const char* board;
        int value;
        const char* text;
    } cases[] = {{"board.plx", 41, "s2"},     {"board.plx", -41, "s1"},
                 {"board.plx", 0, "s0"},      {"board_90.plx", 41, "s6"},
                 {"board_90.plx", -41, "s5"}, {"board_90.plx", 0, "s0"}};
    for (const auto& c : cases)
    {
        // Starting the board again sets the turned flag from the new name and drops the samples,
        // so that each case averages exactly one.
        init_slope(c.board);
        Sample(c.value, "r1");
        EXPECT_EQ(write_slope_report(0), c.value > 0 ? 20 : c.value < 0 ? -20 : 0);
        // The samples are gone: the saved slope answers.
        EXPECT_EQ(get_slope_text(), c.text) << c.board << " " << c.value;
    }
    EXPECT_EQ(printed.back(), "found slope <s0> for 0 0\n");
    // Report number 0 computes and saves the slope but writes no file, even with the report switch
    // on.
    EXPECT_FALSE(std::filesystem::exists(drives_.Root() / "rep" / "slo0000.txt"));
}

TEST_F(SlopeReport, TheTurnedFlagReadsTheNameCutAtItsFirstDot)
{
    const struct
    {
        const char* board;
        const char* text;
    } cases[] = {{"brd.v_90.pcb", "s2"},
                 {"brd_90.v2.cad", "s6"},
                 {"brd_90", "s6"},
                 {"cad\\brd_90_180.plx", "s6"},
                 {"a.b_90.pcb", "s6"}};
    for (const auto& c : cases)
    {
        // The sample is the same for each name and saves a slope of 20, so only the turned flag
        // decides between s2 and s6.
        init_slope(c.board);
        Sample(41, "r1");
        write_slope_report(0);
        EXPECT_EQ(get_slope_text(), c.text) << c.board;
    }
}

TEST_F(SlopeReport, ABoardWithoutSamplesReportsThePreviousSlope)
{
    Sample(41, "r1");
    EXPECT_EQ(write_slope_report(3), 20);
    // A new board empties the sample table but keeps the saved slope. The next report therefore
    // returns 20 again, and with no samples to list it writes no file.
    init_slope("next.plx");
    EXPECT_EQ(write_slope_report(4), 20);
    EXPECT_FALSE(std::filesystem::exists(drives_.Root() / "rep" / "slo0004.txt"));
}

TEST_F(SlopeReport, SwitchedOffNothingIsReported)
{
    // The sample must be taken before the switch goes off, because estimate_slope refuses a region
    // with -1 while it is off and Sample asserts 0.
    Sample(41, "r1");
    read_slope_config("slope 0 1 0 0");
    EXPECT_EQ(write_slope_report(5), 0);
    EXPECT_EQ(get_slope_text(), "s0");
    EXPECT_FALSE(std::filesystem::exists(drives_.Root() / "rep" / "slo0005.txt"));
    // With the report switch off the slope is computed but no file written.
    read_slope_config("slope 1 0 0 0");
    EXPECT_EQ(write_slope_report(6), 20);
    EXPECT_FALSE(std::filesystem::exists(drives_.Root() / "rep" / "slo0006.txt"));
}

TEST_F(SlopeReport, AReportThatCannotBeWrittenIsSkipped)
{
    // Without the rep directory the file cannot be opened. The slope must still be returned and
    // saved, which the second call shows: by then the samples are gone and -20 comes from the
    // saved value.
    std::filesystem::remove_all(drives_.Root() / "rep");
    Sample(-41, "r1");
    EXPECT_EQ(write_slope_report(7), -20);
    EXPECT_EQ(write_slope_report(0), -20); // saved all the same
}

// A 50 x 50 region of a ramp: on a plain board the quadrants see the
// top-to-bottom ramp and not the left-to-right one; on a turned board the x
// thirds see the left-to-right one only.
TEST_F(SlopeReport, RampsThroughTheQuadrantsAndTheThirds)
{
    // These images need the netpbm programs on the path. The brightness rises to the right in the
    // first and downwards in the second.
    const std::vector<std::uint8_t> leftRight = Netpbm("pgmramp -lr 50 50", 50);
    const std::vector<std::uint8_t> topBottom = Netpbm("pgmramp -tb 50 50", 50);
    const struct
    {
        const char* board;
        // The table holds references, so both images have to outlive it. A ramp across the
        // measured direction adds the same grey levels to both sides, and their difference falls
        // to 0.
        const std::vector<std::uint8_t>& image;
        int value, method;
    } cases[] = {
        {"board.plx", topBottom, 20, kSlopeQuadrants},
        {"board.plx", leftRight, 0, kSlopeQuadrants},
        {"board_90_180.plx", leftRight, 20, kSlopeXThirds},
        {"board_90_180.plx", topBottom, 0, kSlopeXThirds},
    };
    for (const auto& c : cases)
    {
        init_slope(c.board);
        ASSERT_EQ(estimate_slope(c.image.data(), 50, 50, 0, 0, 50, 50, 10, "r1", "pa_x", 0), 0);
        const SlopeSample sample = slope_samples().back();
        EXPECT_EQ(sample.value, c.value) << c.board;
        EXPECT_EQ(sample.method, c.method) << c.board;
    }
}

} // namespace
