// The inspection-report writer over a three-panel fixture board: one
// "KyvReport" file per panel that xmllint accepts, named field by field; the
// contents modes; the free-space guard; outside name parts kept inside the
// root folder; boards queued in order; the kill request between panels; and
// the row values (offsets not reported, error texts without "<" and ">").

#include "ReportFixture.h"

#include "engine/board/BoardElements.h"
#include "engine/results/ResultRecord.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "engine/results/reports/InspectionReportWriter.h"
#include "support/scans/FixedScales.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>

namespace
{

namespace col = OlderColumn;
namespace fs = std::filesystem;
using kyv::results::SetInt;
using kyv::results::SetText;
using kyv::testing::CountOf;
using kyv::testing::FileNamesIn;
using kyv::testing::TempDrives;
using kyv::testing::XmllintAccepts;

// One row of a fixture board. The area goes into the record's Presence column, and nonzero errors
// also give the record an error text.
struct FixtureLocation
{
    const char* name; // "<panel>:<location>"
    const char* type;
    const char* feeder;
    int area, errors;
};

// A test writes the configuration first, then makes the writer, which reads it in Initialise, then
// hands over boards and waits until the writer is idle before it looks at the folder. Reading
// earlier could miss files still being written.
class InspectionReportsTest : public ::testing::Test
{
protected:
    // The extra text becomes the last field of the report names; without it the element is left
    // out and the names end with the machine name.
    void WriteConfig(const std::string& contents, const std::string& extra = "")
    {
        std::string text = "<?xml version=\"1.0\"?>\n<Config>\n  <File RootFolder=\"c:\\reports\" "
                           "Contents=\"" +
                           contents + "\"/>\n  <MachineName>QM7</MachineName>\n";
        if (!extra.empty())
            text += "  <Extra>" + extra + "</Extra>\n";
        TempDrives::WriteFile(drives_.DriveC() / "config" / "reports.xml", text + "</Config>\n");
    }

    // The free space is what the writer is told, in megabytes, and nullopt stands for a drive that
    // cannot be read. The default of 500 keeps the writer active.
    std::unique_ptr<InspectionReportWriter> MakeWriter(std::optional<long long> freeMegabytes = 500)
    {
        auto writer = std::make_unique<InspectionReportWriter>([this] { return kill_.load(); },
                                                               [freeMegabytes](const std::string&)
                                                               { return freeMegabytes; });
        // Success here does not mean the writer is on: Initialise also returns true when low space
        // or a missing configuration leaves it off, so tests ask IsActive for that.
        EXPECT_TRUE(writer->Initialise({true, "c:\\config\\reports.xml", false, ""}));
        return writer;
    }

    // Panels 1 to 3 are always announced, with rows or without; a row belongs to the panel in
    // front of the colon in its name.
    ReportBoard Board(const std::vector<FixtureLocation>& rows, int reportNumber = 7)
    {
        ReportBoard board;
        board.boardName = "demo.vew";
        board.reportNumber = reportNumber;
        board.firstPanel = 1;
        board.lastPanel = 3;
        board.panelBarcodes = {{1, "BC1"}, {2, "BC2"}, {3, "BC3"}};
        board.dateText = "2026-12-15";
        board.timeText = "02-30-00";
        for (const FixtureLocation& row : rows)
        {
            // The record keeps a pointer to this element. A deque does not move its elements when
            // it grows at the end, as a vector would, so earlier pointers stay good.
            Location& location = locations_.emplace_back();
            location.name = row.name;
            location.DeviceType = row.type;
            location.MachineFeederHead = row.feeder;
            ResultRecord record;
            record.location = &location;
            SetInt(record, col::Presence, row.area);
            SetInt(record, col::TopOffset, 1000);
            // Negative, so that the truncation shows in the report: -500 x 2 + 0.5 is cut to -999,
            // then to -9, and comes out as 9 and not 10.
            SetInt(record, col::EndOffset, -500);
            SetInt(record, col::Volume, 900);
            SetInt(record, col::Height, 120);
            SetInt(record, col::Errors, row.errors);
            SetInt(record, col::Counted, 1);
            // The angle brackets are there to be replaced: the report has to show this text as
            // "LlowH".
            SetText(record, 1, row.errors != 0 ? "<low>" : "");
            // A record for which no row is made is left out without a word, so a test that indexes
            // rows checks their number first.
            if (std::optional<ReportRow> made = MakeReportRow(record, true, true))
                board.rows.push_back(std::move(*made));
        }
        return board;
    }

    // Panel 1 has one good and one failed row, panel 2 only good ones and panel 3 only failed
    // ones, so each contents mode picks a different set of panels. The feeder texts cover a
    // machine with a feeder, a bare feeder and none.
    static std::vector<FixtureLocation> MixedBoard()
    {
        return {{"1:r1", "c0603", "mc3-12", 1000, 0},   {"1:r2", "c0603", "mc3-12", 40, 0x1},
                {"2:r3", "c0603", "mc3-12", 1000, 0},   {"2:r4", "c0603", "7", 1000, 0},
                {"3:r5", "c0603", "mc3-12", 900, 0x40}, {"3:r6", "c0603", "", 900, 0x40}};
    }

    fs::path Reports() const { return drives_.DriveC() / "reports"; }

    TempDrives drives_;
    // Two microns a pixel, so 1000 hundredths of a pixel come to 20 microns.
    kyv::testing::FixedScales scales_{2.0, 2.0, 2.0};
    std::deque<Location> locations_;
    // Atomic so that the writer can ask for it while the test thread sets it.
    std::atomic<bool> kill_{false};
};

// The layout look-up cuts a CAD name at its first "." when the part before
// it has at most 15 characters; a longer name is looked up whole.
TEST_F(InspectionReportsTest, TheLayoutLookUpCutsANameOfAtMostFifteenCharactersAtItsDot)
{
    WriteConfig("All");
    auto writer = MakeWriter();
    // One name on each side of the limit, 15 and 16 characters before the dot.
    const std::string fifteen(15, 'a'), sixteen(16, 'b');
    // The files can be empty, since the look-up goes by name. This one is named without ".cad" and
    // the next with it, so each is found only if its name was cut, or kept, as expected.
    TempDrives::WriteFile(Reports() / "BoardLayout" / (fifteen + "~1.xml"), "");
    TempDrives::WriteFile(Reports() / "BoardLayout" / (sixteen + ".cad~1.xml"), "");
    // With true the name is looked up in the BoardLayout folder and CadFile gives the file found
    // there; with false, as in the next test, the given path reaches the report as it is.
    writer->SetCadFile(fifteen + ".cad", true);
    EXPECT_EQ(writer->CadFile(), fifteen + "~1.xml");
    writer->SetCadFile(sixteen + ".cad", true);
    EXPECT_EQ(writer->CadFile(), sixteen + ".cad~1.xml");
}

TEST_F(InspectionReportsTest, ThreePanelsGiveThreeReportsNamedFieldByField)
{
    WriteConfig("All");
    auto writer = MakeWriter();
    ASSERT_TRUE(writer->IsActive());
    writer->SetCadFile("c:\\reports\\BoardLayout\\demo~x.xml", false);
    writer->StartForBoard(Board(MixedBoard()));
    writer->WaitUntilIdle();

    const std::vector<std::string> names = FileNamesIn(Reports());
    // The fields are the board name up to its dot, barcode, inspection number, panel, date, time
    // and machine name, joined by "~".
    ASSERT_EQ(names, (std::vector<std::string>{
                         "demo~BC1~7~1~2026-12-15~02-30-00~QM7.xml",
                         "demo~BC2~7~2~2026-12-15~02-30-00~QM7.xml",
                         "demo~BC3~7~3~2026-12-15~02-30-00~QM7.xml",
                     }));
    for (const std::string& name : names)
        EXPECT_TRUE(XmllintAccepts(Reports() / name)) << name;

    const std::string first = TempDrives::ReadFile(Reports() / names[0]);
    const std::size_t header = first.find("<ReportHeader>");
    const std::size_t columns = first.find("<ColumnMap");
    const std::size_t row = first.find("<C ");
    // Checked first because npos is the largest value; a missing column map would then fail the
    // second comparison below.
    ASSERT_NE(header, std::string::npos);
    EXPECT_LT(header, columns);
    EXPECT_LT(columns, row);
    // The parts are searched for one by one, so a failure names the part that is missing. The
    // count of 2 takes in both the good and the failed row of panel 1.
    for (const char* part :
         {"<Revision>2</Revision>", "<CadFile>c:\\reports\\BoardLayout\\demo~x.xml</CadFile>",
          "<Barcode>BC1</Barcode>", "<BoardName>demo.vew</BoardName>",
          "<InspectionNumber>7</InspectionNumber>", "<PanelNumber>1</PanelNumber>",
          "<ContentType>All0</ContentType>", "<ResultsCount>2</ResultsCount>",
          "c0=\"Name\" c1=\"Machine\" c2=\"Feeder\" c3=\"Device Type\" c4=\"Part Number\" "
          "c5=\"Area\" c6=\"Volume\" c7=\"X\" c8=\"Y\" c9=\"Height\" c10=\"ErrorCode\" "
          "c11=\"ErrorString\"",
          // 1000 hundredths of a pixel at 2 microns a pixel: 20 microns; Y
          // -1000 + 0.5 truncated, then / 100, in the board's axes (the
          // camera's rows run down the board).
          "c0=\"1:r1\" c1=\"mc3\" c2=\"12\" c3=\"c0603\" c4=\"\" c5=\"1000\" c6=\"900\" c7=\"20\" "
          "c8=\"9\" c9=\"120\" c10=\"0\" c11=\"\"",
          // Low area: offsets not reported; the error text without "<" and ">".
          "c7=\"-9999\" c8=\"-9999\" c9=\"120\" c10=\"1\""})
        EXPECT_NE(first.find(part), std::string::npos) << part;
    // The brackets are replaced, not escaped: "<" becomes "L" and ">" becomes "H", so no entity
    // for them may appear.
    EXPECT_EQ(first.find("&lt;"), std::string::npos);
    EXPECT_NE(first.find("LlowH"), std::string::npos);
    const std::string second = TempDrives::ReadFile(Reports() / names[1]);
    // A feeder text without a dash is taken as the feeder alone, and the machine falls back to
    // "mc".
    EXPECT_NE(second.find("c0=\"2:r4\" c1=\"mc\" c2=\"7\""), std::string::npos);
    const std::string third = TempDrives::ReadFile(Reports() / names[2]);
    // An empty text falls back on both sides, to machine "mc" and feeder "1".
    EXPECT_NE(third.find("c0=\"3:r6\" c1=\"mc\" c2=\"1\""), std::string::npos);
}

// For this type a large area is what drops the offsets, the reverse of the "c0603" rows, which
// keep them at 1000 and lose them at 40. The limit itself still counts as inside: 350 keeps them,
// 351 gives -9999.
TEST_F(InspectionReportsTest, ABodyClassLocationKeepsItsOffsetsUpToArea350)
{
    const ReportBoard board =
        Board({{"1:b1", "b1206", "mc3-12", 350, 0}, {"1:b2", "b1206", "mc3-12", 351, 0}});
    ASSERT_EQ(board.rows.size(), 2u);
    // Columns 7 and 8 are the X and Y that the report writes as c7 and c8.
    EXPECT_EQ(board.rows[0].columns[7], "20");
    EXPECT_EQ(board.rows[1].columns[7], "-9999");
    EXPECT_EQ(board.rows[1].columns[8], "-9999");
}

// Panel 2 has no failed row and panel 3 no good one, so "Failed" skips the one and "Passed" the
// other. A word the writer does not know works as "All", and the report says so in its content
// type.
TEST_F(InspectionReportsTest, ContentsModesLeaveOutPanelsWithoutListedRows)
{
    struct Case
    {
        const char* contents;
        std::vector<std::string> panels; // panel fields of the files written
    };
    for (const Case& c : {Case{"Failed", {"1", "3"}}, Case{"Passed", {"1", "2"}},
                          Case{"Anything", {"1", "2", "3"}}})
    {
        // Clears the files of the mode before, which would otherwise be counted again. The new
        // configuration must be in place before the next writer is made.
        fs::remove_all(Reports());
        WriteConfig(c.contents);
        auto writer = MakeWriter();
        writer->StartForBoard(Board(MixedBoard()));
        writer->WaitUntilIdle();
        std::vector<std::string> panels;
        // The prefix is 11 characters long, so the one taken is the panel digit:
        // "demo~BC3~7~3~..." gives "3". This holds only for barcodes of three characters and a
        // one-digit report number.
        for (const std::string& name : FileNamesIn(Reports()))
            panels.push_back(name.substr(std::string("demo~BCx~7~").size(), 1));
        EXPECT_EQ(panels, c.panels) << c.contents;
        if (std::string(c.contents) == "Anything")
        {
            EXPECT_NE(TempDrives::ReadFile(Reports() / FileNamesIn(Reports())[0])
                          .find("<ContentType>All0</ContentType>"),
                      std::string::npos);
        }
    }
}

// Too little space turns the writer off, but space that cannot be read does not.
TEST_F(InspectionReportsTest, FreeSpaceGuard)
{
    WriteConfig("All");
    {
        auto writer = MakeWriter(1);
        EXPECT_FALSE(writer->IsActive()) << "1 MB free turns the writer off";
        // A board handed to a writer that is off is dropped, and the wait still returns.
        writer->StartForBoard(Board(MixedBoard()));
        writer->WaitUntilIdle();
        EXPECT_TRUE(FileNamesIn(Reports()).empty());
    }
    auto unreadable = MakeWriter(std::nullopt);
    EXPECT_TRUE(unreadable->IsActive());
    unreadable->StartForBoard(Board(MixedBoard()));
    unreadable->WaitUntilIdle();
    EXPECT_EQ(FileNamesIn(Reports()).size(), 3u);
}

// Both the barcode and the extra field carry path parts. Slashes become "_" while the dots stay,
// so "../../etc/x" ends up as ".._.._etc_x", a plain piece of one file name.
TEST_F(InspectionReportsTest, OutsideNamePartsStayInsideTheRootFolder)
{
    WriteConfig("All", "../up");
    auto writer = MakeWriter();
    ReportBoard board = Board(MixedBoard());
    board.panelBarcodes[1] = "../../etc/x";
    writer->StartForBoard(board);
    writer->WaitUntilIdle();
    const std::vector<std::string> names = FileNamesIn(Reports());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "demo~.._.._etc_x~7~1~2026-12-15~02-30-00~QM7~.._up.xml");
    // The config and reports folders are there but do not count, as only files are listed.
    EXPECT_EQ(FileNamesIn(drives_.DriveC()).size(), 0u) << "nothing written above the root folder";
}

TEST_F(InspectionReportsTest, BoardsStartedBackToBackAreWrittenInOrder)
{
    WriteConfig("All");
    auto writer = MakeWriter();
    // Each new board adds to locations_ while earlier ones may still be waiting to be written, one
    // more reason for a container that leaves its elements in place.
    for (int report = 1; report <= 4; ++report)
        writer->StartForBoard(Board(MixedBoard(), report));
    writer->WaitUntilIdle();
    const std::vector<std::string> names = FileNamesIn(Reports());
    // Four boards of three panels each: none is lost or overwritten, because the report number is
    // part of the name.
    ASSERT_EQ(names.size(), 12u);
    for (int report = 1; report <= 4; ++report)
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [&](const std::string& n)
                                {
                                    // The search starts right after the barcode and has to match
                                    // at once, so only the report field counts. For report 4,
                                    // panel 1, "~1~" is found two places later, at the panel
                                    // field, and is rejected.
                                    return n.find("~" + std::to_string(report) + "~",
                                                  std::string("demo~BC1").size()) ==
                                           std::string("demo~BC1").size();
                                }),
                  3);
}

TEST_F(InspectionReportsTest, KillRequestEndsTheBoardBetweenPanels)
{
    WriteConfig("All");
    auto writer = MakeWriter();
    // Set before the board is handed over, so the request is seen ahead of the first panel and no
    // file is written; the wait must still come to an end.
    kill_ = true;
    writer->StartForBoard(Board(MixedBoard()));
    writer->WaitUntilIdle();
    EXPECT_TRUE(FileNamesIn(Reports()).empty());
}

TEST_F(InspectionReportsTest, MissingConfigurationLeavesTheWriterOff)
{
    // Built by hand because MakeWriter always names the configuration that exists. There is ample
    // space, so only the missing file can turn the writer off.
    auto writer = std::make_unique<InspectionReportWriter>([] { return false; },
                                                           [](const std::string&) { return 500; });
    EXPECT_TRUE(writer->Initialise({true, "c:\\config\\none.xml", false, ""}));
    EXPECT_FALSE(writer->IsActive());
    // A writer that is off has no layout writer to hand out, so callers must be ready for null.
    EXPECT_EQ(writer->TakeLayoutWriter(), nullptr);
}

TEST_F(InspectionReportsTest, ImagesAreCopiedWithTheBoard)
{
    WriteConfig("All");
    auto writer = MakeWriter();
    TempDrives::WriteFile(drives_.DriveC() / "img" / "e1.bmp", "BM");
    // Added before the board is started, and written under that board's name. The label decides
    // the barcode, here panel 2's, and its colons become dashes in the file name.
    writer->AddImage("c:\\img\\e1.bmp", "2:2:r3");
    writer->StartForBoard(Board(MixedBoard()));
    writer->WaitUntilIdle();
    // Unlike a report, an image keeps the whole board name with its ".vew" and has no panel field
    // of its own; the label at the end tells it apart.
    EXPECT_EQ(FileNamesIn(Reports() / "Images"),
              (std::vector<std::string>{"demo.vew~BC2~7~2026-12-15~02-30-00~QM7~2-2-r3.bmp"}));
}

} // namespace
