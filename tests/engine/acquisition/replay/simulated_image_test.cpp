#include "engine/acquisition/Channel.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/plan/AcquisitionPoint.h"
#include "engine/acquisition/replay/SimulatedImage.h"
#include "engine/board/legacy/OfflineImageFolder.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/registry/RegistryKey.h"

#include "engine/acquisition/grabber/AcquisitionTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace
{

using kyv::testing::LogHas;
using kyv::testing::TempDrives;

// One object answers both the unit and the board link, so a test changes the names a scan path is
// built from by setting its fields between calls.
struct ScriptedUnit : InspectionUnitLink, InspectionBoardLink
{
    bool IsInspectionUnitActive() const override { return initialised; }
    std::optional<std::string> BoardName() override { return board; }
    std::optional<std::string> CurrentPanel() override
    {
        // No loaded panel is reported as an empty optional, not as an empty name; the expected
        // path then has no _Panel part.
        return loaded ? std::optional<std::string>(panel) : std::nullopt;
    }
    bool initialised = true;
    bool loaded = false;
    std::string board = "cad\\BRD1";
    std::string panel = "1";
};

// Stands in for the operator: it records each question and answers yes at once, so the call that
// asked never blocks here.
struct AnsweringOperator : OperatorQuestionLink
{
    bool AskCritical(const std::string& text) override
    {
        questions.push_back(text);
        // Set after the text is stored, so a thread that sees the flag knows the question is
        // already recorded. It is atomic because the tests poll it from a second thread while
        // StartAcquire runs.
        asked = true;
        return true;
    }
    std::vector<std::string> questions;
    std::atomic<bool> asked{false};
};

struct Block
{
    int linesDone, total, surfaces;
    bool imageValid;
    unsigned char lastRowGrey;
};

// Takes a snapshot at each progress event. The image has to be read inside the event, since the
// channel's slot is null again once StartAcquire has returned.
struct BlockSink : ProgressSink
{
    int ProgressEvent(ImageSource* source, int linesDone, int totalLines) override
    {
        const ScanImage* image = source->GetChannel()->ImageSlot;
        // The image must have the full requested height from the first event on, not just the rows
        // done so far.
        const bool valid = image && image->buffer && image->lines == totalLines;
        unsigned char grey = 0;
        // Reads the first pixel of the last finished row. At linesDone 0 there is no such row and
        // the index would wrap round, so the grey stays 0.
        if (valid && linesDone > 0)
            grey = image->buffer[static_cast<std::size_t>(linesDone - 1) * image->width];
        blocks.push_back({linesDone, totalLines, source->GetSurfacesProcessed(), valid, grey});
        return 0;
    }
    std::vector<int> LinesDone() const
    {
        std::vector<int> lines;
        for (const Block& block : blocks)
            lines.push_back(block.linesDone);
        return lines;
    }
    std::vector<Block> blocks;
};

class SimulatedImageTest : public ::testing::Test
{
protected:
    SimulatedImageTest()
    {
        set_scale_index(0);
        set_scale_name("S");
        swath.InspectionIndex = 4;
        swath.ProfilePointCount = 4; // scan 0
    }
    ~SimulatedImageTest() override
    {
        // The scale values outlive the fixture, and one test sets the index to 3, so they are put
        // back here.
        set_scale_index(0);
        set_scale_name("");
    }

    static void SetOfflineDirectory(const std::string& directory)
    {
        // The ASSERT macros return from the function they stand in, which must therefore be void.
        // A failure here ends only this helper and the caller goes on.
        CRegistryKey key(nullptr);
        ASSERT_TRUE(key.Connect(HKEY_LOCAL_MACHINE));
        ASSERT_TRUE(key.Create("SOFTWARE\\Tessary Technologies\\QM72\\QM_TransferProg"));
        ASSERT_TRUE(key.SetStringValue("OfflineDirectory", directory.c_str()));
    }
    bool Initialise(const std::string& directory = "c:\\scans", int width = 100)
    {
        // The registry value comes first because Initialise picks the directory up from there.
        SetOfflineDirectory(directory);
        const bool ok = source.Initialise(devices.Section(
            "<Config><S><Name>File</Name><Width>" + std::to_string(width) + "</Width></S></Config>",
            "/Config/S"));
        source.SetProgressSink(&sink);
        return ok;
    }
    // A scan file of `lines` rows whose row r has grey r % 200 + 10.
    void WriteScan(const std::string& relative, int width, int lines)
    {
        std::string content =
            "P5\n" + std::to_string(width) + " " + std::to_string(lines) + "\n255\n";
        // Greys run from 10 to 209 and repeat every 200 rows, so a row's grey tells its position:
        // row 999 has 209 and row 2499 has 109.
        for (int r = 0; r < lines; ++r)
            content.append(static_cast<std::size_t>(width), static_cast<char>(r % 200 + 10));
        TempDrives::WriteFile(devices.temp.DriveC() / "scans" / relative, content);
    }

    // Waits run 100 times faster than real time.
    kyv::testing::SimulatedDevices devices{0.01};
    ScriptedUnit unit;
    AnsweringOperator pipe;
    // The installations are declared after the unit and the operator they refer to, so they are
    // destroyed before them.
    LinkInstallation<InspectionUnitLink> unitInstalled = install_inspection_unit_link(unit);
    LinkInstallation<InspectionBoardLink> boardInstalled = install_inspection_board_link(unit);
    LinkInstallation<OperatorQuestionLink> pipeInstalled = install_operator_question_link(pipe);
    BlockSink sink;
    SimulatedImage source;
    Channel channel{"Scan", nullptr, nullptr, true};
    AcquisitionPoint swath;
};

TEST_F(SimulatedImageTest, NamesTheScanFilesFromDirectoryBoardImageSetAndPanel)
{
    struct Case
    {
        const char* directory;
        const char* board;
        int index;
        bool loaded;
        const char* expected;
    };
    // Only the part of the board name after the last slash or blank counts. The panel appears only
    // with a loaded panel and a scale index other than 0: the first row has panel 2 loaded but no
    // _Panel2 in its path.
    const Case cases[] = {
        {"c:\\scans", "cad\\BRD1", 0, true, "c:\\scans\\BRD1\\BRD1@S\\BRD1#0@S.pgm"},
        {"c:\\scans\\", "cad/new BRD1", 0, false, "c:\\scans\\BRD1\\BRD1@S\\BRD1#0@S.pgm"},
        {"c:\\scans", "BRD1", 3, true, "c:\\scans\\BRD1\\BRD1#3@S\\BRD1#0_Panel2_rep3@S.pgm"},
        {"c:\\scans", "BRD1", 3, false, "c:\\scans\\BRD1\\BRD1#3@S\\BRD1#0_rep3@S.pgm"},
    };
    for (const Case& c : cases)
    {
        unit.board = c.board;
        unit.loaded = c.loaded;
        unit.panel = "2";
        set_scale_index(c.index);
        ASSERT_TRUE(Initialise(c.directory));
        // The directory ends in one backslash whether or not the setting had one.
        EXPECT_EQ(source.GetOfflineDirectory(), "c:\\scans\\");
        EXPECT_STREQ(offline_image_folder, "c:\\scans\\");
        ASSERT_TRUE(source.SetImagePath());
        EXPECT_EQ(source.GetBoardName(), "BRD1") << c.board;
        EXPECT_EQ(source.ScanFilePath(0), c.expected) << c.board << " " << c.index;
    }
    // Without an initialised unit the previous names stay.
    unit.initialised = false;
    unit.board = "OTHER";
    EXPECT_FALSE(source.SetImagePath());
    EXPECT_EQ(source.GetBoardName(), "BRD1");
}

TEST_F(SimulatedImageTest, ReplaysAScanInBlocksOf1000OnTheCallersThread)
{
    ASSERT_TRUE(Initialise());
    EXPECT_FALSE(source.HasExactLength());
    WriteScan("BRD1/BRD1@S/BRD1#0@S.pgm", 100, 2500);
    ASSERT_TRUE(source.StartAcquire(&channel, &swath, 2500, 500)); // its own 1000-line blocks
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 1000, 2000, 2500}));
    // The count runs one block ahead of the finished lines, up to the three blocks of 2500 lines:
    // 0 lines give 1, 1000 give 2, 2000 and 2500 give 3.
    const int surfaces[] = {1, 2, 3, 3};
    for (std::size_t i = 0; i < sink.blocks.size(); ++i)
    {
        EXPECT_EQ(sink.blocks[i].surfaces, surfaces[i]);
        EXPECT_EQ(sink.blocks[i].total, 2500);
        EXPECT_TRUE(sink.blocks[i].imageValid);
    }
    EXPECT_EQ(sink.blocks[3].lastRowGrey, 2499 % 200 + 10);
    EXPECT_EQ(channel.ImageSlot, nullptr); // the replay's image is gone
    EXPECT_FALSE(source.IsAcquiring());
    EXPECT_TRUE(source.WaitForAcquireEnd(0));
}

TEST_F(SimulatedImageTest, ShortFilesArePaddedAndLongOnesTrimmedToTheRequestedLines)
{
    ASSERT_TRUE(Initialise());
    WriteScan("BRD1/BRD1@S/BRD1#0@S.pgm", 100, 1500);
    ASSERT_TRUE(source.StartAcquire(&channel, &swath, 2500, 1000));
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 1000, 2000, 2500}));
    EXPECT_EQ(sink.blocks[1].lastRowGrey, 999 % 200 + 10);
    // The file ends at row 1499, so row 2499 is padding, while row 999 above still comes from the
    // file.
    EXPECT_EQ(sink.blocks[3].lastRowGrey, SimulatedImage::kPaddingGrey);

    // The sink only appends, so the first replay's events must go before the second is compared.
    sink.blocks.clear();
    WriteScan("BRD1/BRD1@S/BRD1#0@S.pgm", 100, 3200);
    ASSERT_TRUE(source.StartAcquire(&channel, &swath, 2500, 1000));
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 1000, 2000, 2500}));
    // Grey 109 is the file's own row 2499: the surplus 700 rows are cut from the end, not the
    // start.
    EXPECT_EQ(sink.blocks[3].lastRowGrey, 2499 % 200 + 10);
}

TEST_F(SimulatedImageTest, MissingFileAsksTheOperatorAndWaitsForTheAbort)
{
    ASSERT_TRUE(Initialise());
    // StartAcquire stays in its wait until StopAcquire is called, so the stop has to come from
    // another thread.
    std::thread abort(
        [&]
        {
            while (!pipe.asked)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // The flag goes up while AskCritical is still running; the pause gives StartAcquire
            // time to reach its wait before the stop.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            source.StopAcquire();
        });
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 2500, 1000));
    abort.join();
    ASSERT_EQ(pipe.questions.size(), 1u);
    EXPECT_EQ(pipe.questions[0],
              "There is no image file c:\\scans\\BRD1\\BRD1@S\\BRD1#0@S.pgm \n Please Abort the "
              "Inspection");
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_FALSE(source.IsAcquiring());
}

TEST_F(SimulatedImageTest, FileOfAnotherWidthIsRefusedWithAMessage)
{
    ASSERT_TRUE(Initialise());
    WriteScan("BRD1/BRD1@S/BRD1#0@S.pgm", 80, 2500);
    std::thread abort(
        [&]
        {
            while (!pipe.asked)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            source.StopAcquire();
        });
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 2500, 1000));
    abort.join();
    ASSERT_EQ(pipe.questions.size(), 1u);
    EXPECT_NE(pipe.questions[0].find("is 80 pixels wide instead of 100"), std::string::npos);
    EXPECT_TRUE(sink.blocks.empty());
}

TEST_F(SimulatedImageTest, EmptyFileGivesTwoEventsAtZero)
{
    ASSERT_TRUE(Initialise());
    TempDrives::WriteFile(devices.temp.DriveC() / "scans" / "BRD1/BRD1@S/BRD1#0@S.pgm",
                          "P5\n100 0\n255\n");
    source.StartAcquire(&channel, &swath, 2500, 1000);
    EXPECT_EQ(sink.LinesDone(), (std::vector<int>{0, 0}));
}

TEST_F(SimulatedImageTest, ModesAndRefusals)
{
    ASSERT_TRUE(Initialise());
    EXPECT_EQ(source.FindMode("3D"), 1);
    EXPECT_TRUE(source.SetMode(1));
    EXPECT_TRUE(source.SetMode(1));
    // Setting the mode already in force succeeds but logs nothing, hence one line for two calls.
    EXPECT_EQ(kyv::testing::CountInLog("Setting Mode to 3D"), 1);
    EXPECT_FALSE(source.SetMode(2));
    EXPECT_TRUE(LogHas("Could not set unknown mode=2"));
    EXPECT_EQ(source.GetMode(), 1);

    // A board name that would lead out of the off-line directory.
    unit.board = "..";
    // Refused without a question, so no second thread is needed to end a wait.
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 0, 0));
    EXPECT_TRUE(pipe.questions.empty());

    // A file that is no grey PGM is logged; there is nothing to ask.
    unit.board = "cad\\BRD1";
    TempDrives::WriteFile(devices.temp.DriveC() / "scans" / "BRD1/BRD1@S/BRD1#0@S.pgm",
                          "P6\n100 1\n255\n");
    EXPECT_FALSE(source.StartAcquire(&channel, &swath, 0, 0));
    EXPECT_TRUE(LogHas("Could not read the image file c:\\scans\\BRD1\\BRD1@S\\BRD1#0@S.pgm"));
    EXPECT_TRUE(pipe.questions.empty());

    // An off-line directory longer than the older code's folder is refused.
    EXPECT_FALSE(Initialise("c:\\" + std::string(300, 'd')));
    // The refused directory of 303 characters leaves the folder of the earlier successful
    // Initialise in place.
    EXPECT_STREQ(offline_image_folder, "c:\\scans\\");
}

} // namespace
