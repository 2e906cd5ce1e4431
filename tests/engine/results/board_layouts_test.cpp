// The board-layout writer: a placement file of 3 fiducials, 2 panel origins
// and 120 devices (10 of them pads of one split parent) gives one "KyvCad"
// file with the rows in order that xmllint accepts; two loads give two
// files; FindLayout takes the last listed; a kill request between rows
// writes nothing; malformed and over-long placement lines are skipped.

#include "ReportFixture.h"

#include "engine/results/reports/BoardLayoutWriter.h"
#include "engine/results/reports/ReportEntries.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::CountOf;
using kyv::testing::FileNamesIn;
using kyv::testing::TempDrives;
using kyv::testing::XmllintAccepts;

// The tests push placement text through ReadLayoutFeed, which sorts its lines into fiducial,
// panel, component and parent rows, and hand those rows to a BoardLayoutWriter over temporary
// drives. Sizes and parent placements come from the fixed answers here instead of a board
// database. A writer is used in the order AddRows, Start, WaitUntilIdle, and the folder is read
// only after the wait. The writer asks the fixture's kill flag through a callback, so a test can
// stop it without touching the writer.
LayoutBoardQueries FixtureQueries()
{
    LayoutBoardQueries queries;
    // The size depends on the angle alone: 90 turns 100 by 40 into 40 by 100. A wrong angle in a
    // query therefore shows up as swapped width and height.
    queries.typeSize = [](const std::string&, const std::string&, int angle) {
        return angle == 90 ? LayoutBoardQueries::Size{40, 100} : LayoutBoardQueries::Size{100, 40};
    };
    // The parent stands at 90 while the device lines are at 0, so U1 must come out 40 wide and the
    // devices 100.
    queries.parentPlacement = [](const std::string&) {
        return LayoutBoardQueries::Placement{5000, 6000, 90};
    };
    return queries;
}

std::string FixturePlacementText()
{
    std::ostringstream text;
    text << "w 100000\n";
    for (int i = 0; i < 3; ++i)
        text << "f " << 100 * i << " " << 200 * i << "\n";
    text << "o 0 0\no 50000 0\n";
    // Device i stands at 10 * i, 20 * i, so R1 is expected at 10, 20. The "-" stands where a split
    // device names its parent.
    for (int i = 0; i < 110; ++i)
        text << "d " << 10 * i << " " << 20 * i << " R" << i << " c0603 0 PN1 mc1-3 - s\n";
    // All ten pads name U1, which must give a single parent row. The feed then holds 110 + 10 =
    // 120 components and 1 parent.
    for (int i = 0; i < 10; ++i)
        text << "d " << 10 * i << " 7 U1_" << i << " pad 0 PN2 mc1-4 U1 s\n";
    return text.str();
}

LayoutRows FixtureRows(std::vector<std::string>* skipped = nullptr)
{
    std::istringstream input(FixturePlacementText());
    return ReadLayoutFeed(input, FixtureQueries(),
                          [&](const std::string& line)
                          {
                              if (skipped)
                                  skipped->push_back(line);
                          });
}

class BoardLayoutsTest : public ::testing::Test
{
protected:
    // The callback captures the fixture, so a writer must not outlive it; the tests keep theirs in
    // local variables. The flag is read when asked, so a change made after this call still counts.
    std::unique_ptr<BoardLayoutWriter> MakeWriter()
    {
        ReportWriterShared shared;
        shared.killRequested = [this] { return kill_.load(); };
        auto writer = std::make_unique<BoardLayoutWriter>(shared);
        writer->Initialise(true, "c:\\reports", "QM7",
                           [](const std::string&) { return std::optional<long long>(500); });
        return writer;
    }
    fs::path Layouts() const { return drives_.DriveC() / "reports" / "BoardLayout"; }

    TempDrives drives_;
    std::atomic<bool> kill_{false};
};

TEST(LayoutFeed, ReadsRowsOfEachKindAndOneParentPerSplitComponent)
{
    const LayoutRows rows = FixtureRows();
    EXPECT_EQ(rows.fiducials.size(), 3u);
    EXPECT_EQ(rows.panels.size(), 2u);
    EXPECT_EQ(rows.components.size(), 120u);
    ASSERT_EQ(rows.parents.size(), 1u);
    EXPECT_EQ(rows.parents[0].name, "U1");
    EXPECT_EQ(rows.parents[0].x, 5000);
    EXPECT_EQ(rows.parents[0].width, 40) << "the pad type's size at the parent's angle";
}

TEST(LayoutFeed, SkipsMalformedLinesAndBoundsLongOnes)
{
    std::vector<std::string> skipped;
    // The first three lines fail on a non-numeric y, a non-numeric angle and a value beyond a
    // 32-bit int. The fourth takes 17 characters up to its run of z, so a cut at 200 keeps every
    // field the row needs. The last line ends in a carriage return, which must not spoil its y of
    // 4.
    std::istringstream input(
        "f 1 x\nd 1 2 R1 c0603 notanangle\no 99999999999 0\nd 1 2 R2 c0603 0 " +
        std::string(400, 'z') + " 9\nf 3 4\r\n");
    const LayoutRows rows = ReadLayoutFeed(
        input, FixtureQueries(), [&](const std::string& line) { skipped.push_back(line); });
    // Three and not four: the cut-off tail of the long line must not come back as a malformed line
    // of its own.
    EXPECT_EQ(skipped.size(), 3u);
    ASSERT_EQ(rows.components.size(), 1u) << "a long line is read up to its 200th character";
    EXPECT_EQ(rows.components[0].name, "R2");
    ASSERT_EQ(rows.fiducials.size(), 1u);
    EXPECT_EQ(rows.fiducials[0].y, 4);
}

TEST(LayoutFeed, PlacementFileNameOfAViewFile)
{
    EXPECT_EQ(LayoutPlacementFileName("demo.vew"), "demo.plx");
    EXPECT_EQ(LayoutPlacementFileName("demo.pls"), "demo.plx");
    EXPECT_EQ(LayoutPlacementFileName("demo.plx"), "demo.plx");
    EXPECT_EQ(LayoutPlacementFileName("demo"), "demo");
}

TEST_F(BoardLayoutsTest, WritesOneLayoutWithItsRowsInOrder)
{
    auto writer = MakeWriter();
    ASSERT_TRUE(writer->IsActive());
    writer->AddRows(FixtureRows());
    writer->Start("demo");
    writer->WaitUntilIdle();
    const std::vector<std::string> names = FileNamesIn(Layouts());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].rfind("demo~", 0), 0u);
    // The ending "~QM7.xml" is 8 characters long and carries the name given to Initialise.
    EXPECT_EQ(names[0].substr(names[0].size() - 8), "~QM7.xml");
    EXPECT_TRUE(XmllintAccepts(Layouts() / names[0]));
    const std::string text = TempDrives::ReadFile(Layouts() / names[0]);
    EXPECT_NE(text.find("<KyvCad>"), std::string::npos);
    EXPECT_NE(text.find("<CadHeader>"), std::string::npos);
    EXPECT_NE(text.find("<BoardName>demo</BoardName>"), std::string::npos);
    // The count covers the 120 devices only, while the file has 121 "<C " elements because the
    // parent is written as one too.
    EXPECT_NE(text.find("<ElementCount>120</ElementCount>"), std::string::npos);
    EXPECT_NE(text.find("<RevisionNumber>2</RevisionNumber>"), std::string::npos);
    EXPECT_EQ(CountOf(text, "<F "), 3u);
    EXPECT_EQ(CountOf(text, "<O "), 2u);
    EXPECT_EQ(CountOf(text, "<C "), 121u);
    EXPECT_NE(text.find("<C Name=\"R1\" X=\"10\" Y=\"20\" Width=\"100\" Height=\"40\""),
              std::string::npos);
    EXPECT_LT(text.find("<F "), text.find("<O "));
    EXPECT_LT(text.find("<O "), text.find("<C "));
    // The closing quote keeps the search for U1 from matching the pads U1_0 to U1_9.
    EXPECT_GT(text.find("Name=\"U1\""), text.find("Name=\"U1_9\"")) << "parents after devices";
    EXPECT_EQ(writer->LayoutFilePath(), "c:\\reports\\BoardLayout\\" + names[0]);
}

TEST_F(BoardLayoutsTest, LoadingTwiceWritesTwoLayoutsAndFindLayoutTakesTheLast)
{
    auto writer = MakeWriter();
    writer->AddRows(FixtureRows());
    writer->Start("demo");
    writer->WaitUntilIdle();
    // File names carry the time to the second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    writer->AddRows(FixtureRows());
    writer->Start("demo");
    writer->WaitUntilIdle();
    const std::vector<std::string> names = FileNamesIn(Layouts());
    ASSERT_EQ(names.size(), 2u);

    // A new writer has written nothing itself, so it can only find the layout in the folder.
    auto finder = MakeWriter();
    EXPECT_TRUE(finder->FindLayout("demo"));
    // After a search the path is the bare file name, whereas after writing it is the full
    // Windows-style path.
    EXPECT_EQ(finder->LayoutFilePath(), names.back());
    EXPECT_FALSE(finder->FindLayout("other"));
}

TEST_F(BoardLayoutsTest, KillRequestBetweenRowsWritesNothing)
{
    auto writer = MakeWriter();
    kill_ = true;
    writer->AddRows(FixtureRows());
    writer->Start("demo");
    writer->WaitUntilIdle();
    EXPECT_TRUE(FileNamesIn(Layouts()).empty());
}

} // namespace
