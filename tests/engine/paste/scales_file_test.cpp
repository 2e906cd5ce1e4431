// The scales file: the taking rules of its records, the pieces of long lines,
// the text written, a file read back, the recovery from the backup copy and
// the save refused before any file was read.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/ScalesQRecord.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/LineCorrelation.h"
#include "engine/paste/calibration/PasteStartupForFrame.h"
#include "engine/paste/calibration/ScalesForBoard.h"
#include "engine/paste/calibration/scales/BoardThresholdFile.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{

// Tests the scales file from single records up to whole files on disk. Applied feeds records in
// order to ApplyScalesRecord, starting from default values, so a test sees what each record takes,
// replaces or leaves. The file tests write text into a working folder, call read_scales and
// save_scales, and look at the shared scale state and the files left behind; a save needs an
// earlier successful read. The last group does the same for a board's threshold file, which shares
// the paste thresholds with the scales.
ScalesFileValues Applied(std::initializer_list<std::string_view> records)
{
    ScalesFileValues values;
    for (std::string_view record : records)
        ApplyScalesRecord(record, values);
    return values;
}

// One record and both pairs expected after it. The pair the record does not address must keep its
// start value.
struct PairCase
{
    const char* record;
    ScalePair x;
    ScalePair y;
};

// The quotient is unit / pixel, the microns per pixel. Outside the range the record still takes
// effect, but with a fixed pair: 192400 / 5200 and 125800 / 3400 are both 37.
TEST(ScalesRecords, ScalePairsFallBackOutsideSevenToSixtyNineMicrons)
{
    // The start pairs have a quotient of about 2, outside the range themselves. Finding them
    // unchanged therefore shows that the record was ignored, not that it was replaced by the
    // fallback.
    const ScalePair startX{1574, 720};
    const ScalePair startY{1141, 512};
    // Two outcomes are kept apart: a readable pair with a bad quotient gets the fallback, while a
    // zero, missing or unreadable number leaves the pair alone. -2147483648 / -1 would be
    // 2147483648, one more than an int holds, and has to end in the fallback without overflowing.
    const PairCase cases[] = {
        {"X 192400 5200", {192400, 5200}, startY},
        {"X   1000  200", {192400, 5200}, startY}, // quotient 5
        {"X   7000  100", {192400, 5200}, startY}, // quotient 70
        {"X   6900  100", {6900, 100}, startY},    // quotient 69
        {"x  19240  520", {19240, 520}, startY},   // the short record, same rule
        {"Y   1000  200", startX, {125800, 3400}},
        {"y   6900  100", startX, {6900, 100}},
        {"X 0 100", startX, startY},           // a zero leaves the pair
        {"X 6900", startX, startY},            // a missing value reads as 0
        {"X 99999999999 100", startX, startY}, // beyond an int: not read
        {"X 6900 99999999999", startX, startY},
        {"X -2147483648 -1", {192400, 5200}, startY}, // quotient beyond an int
        {"X +6900 +100", {6900, 100}, startY},        // signs as "%d" reads them
        {"Xjunk 6900 100", startX, startY},
    };
    for (const PairCase& c : cases)
    {
        const ScalesFileValues values = Applied({c.record});
        EXPECT_EQ(values.x.unit, c.x.unit) << c.record;
        EXPECT_EQ(values.x.pixel, c.x.pixel) << c.record;
        EXPECT_EQ(values.y.unit, c.y.unit) << c.record;
        EXPECT_EQ(values.y.pixel, c.y.pixel) << c.record;
    }
}

TEST(ScalesRecords, OtherRecordsFollowTheirTakingRules)
{
    // Zeros and negatives are treated record by record: the middle 0 of p leaves 30, z and a keep
    // their start values, the negatives of S become 0, and m keeps -4 and 0 as they are.
    const ScalesFileValues v =
        Applied({"n 1000 95", "p 120 0 140", "w -1", "B 5 0", "r 0 7", "S -1 0 5 -2 3", "z 0 9",
                 "a 0", "m -4 0", "s 0.012345 \n", "t  1   2 (snaps) 3\r\n", "# ignored"});
    EXPECT_EQ(v.targetGreyMean, 95);
    EXPECT_EQ(v.nThird, 1); // a missing third value reads as 1
    EXPECT_EQ(v.kept.maximumViews, 1000);
    EXPECT_EQ(v.pasteThresholds, (std::array<int, 3>{120, 30, 140}));
    EXPECT_EQ(v.intensityWeight, 1);
    EXPECT_FALSE(v.kept.viewBorder);
    EXPECT_EQ(v.kept.viewMargins, (std::array<int, 2>{0, 7}));
    EXPECT_EQ(v.kept.paste2dSettings, (std::array<int, 5>{0, 0, 5, 0, 3}));
    EXPECT_EQ(v.z.unit, 500);
    EXPECT_EQ(v.aspect, 1100);
    EXPECT_EQ(v.kept.fileOnlyM, (std::array<int, 2>{-4, 0}));
    EXPECT_DOUBLE_EQ(v.cameraSkewAngle, 0.012345);
    EXPECT_TRUE(v.cameraSkewRead);
    // The text after the letter and one blank is kept with its inner spacing; the line end is cut
    // off.
    EXPECT_EQ(v.kept.snapSettings, " 1   2 (snaps) 3");

    EXPECT_FALSE(Applied({"s nan"}).cameraSkewRead);
    // A weight of 0 is taken as given, although the -1 above ended as 1.
    EXPECT_EQ(Applied({"w 0"}).intensityWeight, 0);
}

// The return value names the reader that has to take the record. The case of the letter matters: c
// and C go to different readers.
TEST(ScalesRecords, RecordsOfOtherReadersAreHandedOver)
{
    ScalesFileValues values;
    EXPECT_EQ(ApplyScalesRecord("q 1 2 3 4 5 6 MMs", values), ScalesHandOver::QRecord);
    EXPECT_EQ(ApplyScalesRecord("c 1 2", values), ScalesHandOver::LineCorr);
    EXPECT_EQ(ApplyScalesRecord("C 1 2", values), ScalesHandOver::Corr);
    EXPECT_EQ(ApplyScalesRecord("b 3 4", values), ScalesHandOver::Camera);
    EXPECT_EQ(ApplyScalesRecord("c 1 99999999999", values), ScalesHandOver::Unreadable);
    // One below the smallest int, so the record is not handed on to its reader.
    EXPECT_EQ(ApplyScalesRecord("q -2147483649", values), ScalesHandOver::Unreadable);
}

TEST(ScalesRecords, LongLinesAreReadInPiecesOfSeventyNineCharacters)
{
    // The records are views into the text: it must outlive them.
    const std::string text = "!" + std::string(78, '-') + "X 6900 100\nY 6900 100\r\n";
    const auto records = SplitScalesRecords(text);
    // The first line has 79 characters before its X, so it splits there and the rest becomes a
    // record of its own.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].size(), 79u);
    EXPECT_EQ(records[1], "X 6900 100\n");
    EXPECT_EQ(records[2], "Y 6900 100\r\n");
    // The tail of the long line is applied like any other record, although the line began with an
    // exclamation mark.
    EXPECT_EQ(Applied({records[1]}).x.unit, 6900);

    // Each line end makes one record, and the ten beyond the limit are dropped.
    const std::string many(kScalesMaxRecords + 10, '\n');
    EXPECT_EQ(SplitScalesRecords(many).size(), kScalesMaxRecords);
}

// 555000 / 15000 is 37, and so is 55500 / 1500: dividing both numbers by ten keeps the scale. Each
// number is right-aligned in seven columns.
TEST(ScalesRecords, HighResolutionScalesGoIntoTheShortRecordsInTenths)
{
    ScalesFileValues values;
    values.x = {555000, 15000};
    values.y = {370000, 10000};
    const std::string text = FormatScalesRecords(values, "now");
    EXPECT_NE(text.find("x  55500   1500\n"), std::string::npos) << text;
    EXPECT_NE(text.find("y  37000   1000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("X 555000  15000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Y 370000  10000\n"), std::string::npos) << text;
    // rfind with position 0 can match only at the start, so this checks that the text begins with
    // the header.
    EXPECT_EQ(text.rfind("#$Microns\n!\n!       ZQX Scales Rev 1 now\n!\n", 0), 0u) << text;
}

// The engine's scales file in a private working folder; the scale state,
// the file's state and the handed-over records back to their start values.
class ScalesFile : public kyv::testing::OlderCodeFolder
{
protected:
    // The scales and the file state are shared by the whole process, so they are reset before a
    // test and again after it, for tests that follow.
    ScalesFile() { ResetAll(); }
    ~ScalesFile() override { ResetAll(); }

    static void ResetAll()
    {
        PasteScales& scales = older_paste_scales();
        scales.SetXScale({1574, 720});
        scales.SetYScale({1141, 512});
        scales.SetZScale({500, 500});
        scales.SetAspect(1100);
        scales.SetCameraSkewAngle(0.0);
        reset_scales_file_state();
        reset_scales_q_record();
    }
    static bool Exists(const std::string& relative) { return std::filesystem::exists(relative); }

    // Both pairs give 37 microns a pixel, within the accepted range, so they are read back
    // unchanged.
    const std::string good = "X 192400 5200\nY 125800 3400\n";
};

TEST_F(ScalesFile, LaterRecordsWinAndTheFileIsMarkedRead)
{
    Write("data/scale.wqn", "x 19240 520\nX 192400 5200\n");
    EXPECT_FALSE(scales_file_read());
    EXPECT_EQ(read_scales(), 1);
    EXPECT_TRUE(scales_file_read());
    EXPECT_DOUBLE_EQ(older_paste_scales().PixelsToMicronsX(1), 37.0);
    // Both records give 37 microns a pixel, so the check above cannot tell them apart. The pixel
    // count can: 520 from the first, 5200 from the second.
    EXPECT_EQ(older_paste_scales().XScale().pixel, 5200);
}

TEST_F(ScalesFile, AWrittenFileReadsBackToTheSameState)
{
    Write("data/scale.wqn",
          "X 6900 100\nY 125800 3400\nz 7 8\nm 3 4\na 4321\ns -0.001500\nP 1 2 3 600 5\n"
          "n 40 95 2\nB 9 8\nr 0 6\nw 3\nS 1 2 3 4 5\nv 1024 1024  800 600\n"
          "t  10  20  30  40  50  60 (snaps) 1 2 3 4\nE   1   2   3\np 120 31 140\nA 5 6\n"
          "q 1 2 3 4 5 6 XYz\nc 1 2 3 4 5 6 7 8 9 10\nC 1 2 3 4 5 6 7 8 9 10 11 12 13\n"
          "b 7 8\n");
    ASSERT_EQ(read_scales(), 1);
    // Taken after the first read, as the reference for the fields compared at the end.
    const ScalesFileValues before = scales_file_values();
    int c[10], C[13];
    get_corr_params(c, C);
    // The last number of each record has arrived, so none was cut off.
    EXPECT_EQ(c[9], 10);
    EXPECT_EQ(C[12], 13);
    EXPECT_STREQ(scales_q_record().word, "XYz");
    ASSERT_EQ(save_scales(), 1);
    const std::string written = Read("data/scale.wqn");
    EXPECT_EQ(written.find("\nb "), std::string::npos) << "the b record is never written";

    ResetAll();
    // ResetAll does not touch these parameters. They are zeroed by hand so that the 10 below can
    // only come from the saved file.
    read_corr_params_c("c 0 0 0 0 0 0 0 0 0 0");
    ASSERT_EQ(read_scales(), 1);
    get_corr_params(c, C);
    EXPECT_EQ(c[9], 10);
    // Reading must leave the file as it was, byte for byte.
    EXPECT_EQ(Read("data/scale.wqn"), written);
    ASSERT_EQ(save_scales(), 1);
    // The header before the x record carries a stamp that may differ between two saves, so the
    // comparison starts at that record. The offset comes from the first text and serves both,
    // which needs headers of equal length.
    EXPECT_EQ(Read("data/scale.wqn").substr(written.find("\nx ")),
              written.substr(written.find("\nx ")));
    const ScalesFileValues after = scales_file_values();
    EXPECT_EQ(after.x.unit, 6900);
    EXPECT_EQ(after.y.pixel, before.y.pixel);
    EXPECT_EQ(after.z.unit, 7);
    EXPECT_EQ(after.aspect, 4321);
    EXPECT_DOUBLE_EQ(after.cameraSkewAngle, -0.0015);
    EXPECT_EQ(after.targetGreyMean, 95);
    EXPECT_EQ(after.nThird, 2);
    EXPECT_EQ(after.intensityWeight, 3);
    EXPECT_EQ(after.pasteThresholds, before.pasteThresholds);
    EXPECT_EQ(after.kept.fiducialAndResults, before.kept.fiducialAndResults);
    EXPECT_EQ(after.kept.maximumViews, 40);
    EXPECT_EQ(after.kept.viewBorder, before.kept.viewBorder);
    EXPECT_EQ(after.kept.viewMargins, before.kept.viewMargins);
    EXPECT_EQ(after.kept.paste2dSettings, before.kept.paste2dSettings);
    EXPECT_EQ(after.kept.imageAndViewport, before.kept.imageAndViewport);
    EXPECT_EQ(after.kept.snapSettings, before.kept.snapSettings);
    EXPECT_EQ(after.kept.paste2dRecord, before.kept.paste2dRecord);
    EXPECT_EQ(after.kept.fileOnlyM, before.kept.fileOnlyM);
    EXPECT_STREQ(scales_q_record().word, "XYz");
}

// The backup is used up by the restore: its text moves into the main file, then it is deleted, so
// a later read cannot bring it back.
TEST_F(ScalesFile, AnEmptyFileIsRestoredFromItsBackupWhichIsThenDeleted)
{
    Write("data/scale.wqn", "");
    Write("data/scale.$$$", good);
    EXPECT_EQ(read_scales(), 1);
    EXPECT_EQ(Read("data/scale.wqn"), good);
    EXPECT_FALSE(Exists("data/scale.$$$"));
    EXPECT_EQ(older_paste_scales().YScale().unit, 125800);

    // A good file is read as it is; a stale backup is deleted all the same.
    Write("data/scale.wqn", "X 6900 100\n");
    Write("data/scale.$$$", good);
    EXPECT_EQ(read_scales(), 1);
    // 6900 is from the main file; 192400 would mean that the stale backup had replaced it.
    EXPECT_EQ(older_paste_scales().XScale().unit, 6900);
    EXPECT_FALSE(Exists("data/scale.$$$"));
}

TEST_F(ScalesFile, SavingIsRefusedUntilAFileWasRead)
{
    EXPECT_EQ(read_scales(), 0); // no file, no backup
    // Without a successful read, a save would write start values in place of the real scales. It
    // returns 0, creates no file and logs the reason.
    EXPECT_EQ(save_scales(), 0);
    EXPECT_FALSE(Exists("data/scale.wqn"));
    EXPECT_EQ(Read("log/scales_wqn_file_save_errors.log")
                  .rfind("ErrorSavingScalesFiles: Files have not been read in successfully ", 0),
              0u);

    Write("data/scale.wqn", good);
    ASSERT_EQ(read_scales(), 1);
    older_paste_scales().SetXScale({6900, 100});
    EXPECT_EQ(save_scales(), 1);
    // The backup holds the old bytes, not the newly set pair.
    EXPECT_EQ(Read("data/scale.$$$"), good) << "the copy before the write";
    EXPECT_NE(Read("data/scale.wqn").find("X   6900    100\n"), std::string::npos);

    // A later file that cannot be read keeps the state read.
    set_scale_file("data\\scaleboard0@host.wqn");
    // No such file was written, so this read fails, but the flag from the earlier success is not
    // cleared.
    EXPECT_EQ(read_scales(), 0);
    EXPECT_TRUE(scales_file_read());
}

TEST_F(ScalesFile, FilesThatAreNoScalesFileAreNotRead)
{
    // One byte over the limit is enough to refuse the file.
    Write("data/scale.wqn", std::string(kScalesMaxFileBytes + 1, '\n'));
    EXPECT_EQ(read_scales(), 0);
    EXPECT_FALSE(scales_file_read());

    // A board's file name comes from outside: it stays below the folder.
    Write("outside.wqn", good);
    set_scale_file("..\\zqx\\outside.wqn");
    EXPECT_EQ(read_scales(), 0);
    // No file has been read in this test, which alone is enough for the save to be refused.
    EXPECT_EQ(save_scales(), 0);
}

// Dots in folder names do not count, as in "./data". With several dots in the last part the first
// decides, and without a dot the ending is appended.
TEST(ScalesFileNames, TheBackupIsTheNameCutAtTheFirstDotOfItsLastPart)
{
    EXPECT_EQ(scales_backup_name("data/scale.wqn"), "data/scale.$$$");
    EXPECT_EQ(scales_backup_name("data\\scaleb0@pc.x.wqn"), "data\\scaleb0@pc.$$$");
    EXPECT_EQ(scales_backup_name("./data/scale.wqn"), "./data/scale.$$$");
    EXPECT_EQ(scales_backup_name("data/scale"), "data/scale.$$$");
}

// The link has its own return values: 0 for success and -1 for failure, where read_scales and
// save_scales give 1 and 0.
TEST_F(ScalesFile, TheEngineReadsAndSavesThroughItsStartupLink)
{
    PasteStartupForFrame link;
    EXPECT_EQ(link.ReadScales(), -1);
    EXPECT_EQ(link.SaveScales(), -1);
    Write("data/scale.wqn", good);
    EXPECT_EQ(link.ReadScales(), 0);
    EXPECT_EQ(link.SaveScales(), 0);
    EXPECT_EQ(older_paste_scales().XScale().unit, 192400);
}

// The start-up reads the scales after the image planes have their size: the
// view size that the read recomputes is there at once.
TEST_F(ScalesFile, TheStartupReadGivesTheViewItsSize)
{
    ScalesForBoard boardScales(older_paste_scales());
    // Declared after boardScales, so it is destroyed first and never outlives the object it was
    // given.
    const LinkInstallation<ScaleLink> installed = install_scale_link(boardScales);
    // These globals outlive the test, so their values are put back at the end. The checks in
    // between are EXPECT, which does not leave the test early.
    const int width = XS;
    const int height = YS;
    XS = 1280;
    YS = 1024;
    // Image size and view size are cleared so that the results below can only come from the read.
    older_paste_scales().SetImageSize(0, 0);
    older_paste_scales().SetScanResolution(20);
    view_size[0] = view_size[1] = 0;
    Write("data/scale.wqn", good);
    EXPECT_EQ(PasteStartupForFrame().ReadScales(), 0);
    // 1280 * 37 = 47360 and 1024 * 37 = 37888, as both pairs in the file give 37 microns a pixel.
    EXPECT_EQ(view_size[0], 1280 * 37);
    EXPECT_EQ(view_size[1], 1024 * 37);
    XS = width;
    YS = height;
}

} // namespace

namespace
{

// Adds a cad folder and a loaded board to the scales fixture. The base constructor runs first, so
// the folder exists by then.
class BoardThresholds : public ScalesFile
{
protected:
    BoardThresholds()
    {
        std::filesystem::create_directories(Folder() / "cad");
        set_view_file_name("board.vew");
    }
    // ResetAll covers neither the view name nor the paste mode flag, so they are cleared here,
    // before the base destructor runs.
    ~BoardThresholds() override
    {
        set_view_file_name("");
        set_paste_mode_flag(0);
    }
};

TEST_F(BoardThresholds, RewritingKeepsOtherLinesInOrderAndPutsTheNewLinesLast)
{
    Write("cad/board.thd", "! Board Threshold and flag data\r\nP: 1 2 3\r\n! note\r\nS: 1      \r\n"
                           "x kept\r\n");
    // With a null name the loaded board's file is read, here cad/board.thd.
    read_threshold_file(nullptr);
    EXPECT_EQ(scales_board_thresholds().lowBase, 1);
    EXPECT_EQ(scales_board_thresholds().topBase, 2);
    EXPECT_EQ(scales_board_thresholds().pasteFourth, 3);
    EXPECT_EQ(get_paste_mode_flag(), 1);
    set_scales_board_thresholds({120, 140, 7});
    write_threshold_file();
    // The old P and S lines are dropped and written anew at the end with a plain line feed; the
    // lines kept still have their carriage returns.
    EXPECT_EQ(Read("cad/board.thd"), "! Board Threshold and flag data\r\n! note\r\nx kept\r\n"
                                     "P: 120 140 7\nS: 1      \n");
    // The first two board values stand in the first and third place of the scales' thresholds,
    // while the middle one keeps its 30.
    EXPECT_EQ(scales_file_values().pasteThresholds, (std::array<int, 3>{120, 30, 140}));
}

TEST_F(BoardThresholds, AMissingFileClearsOnlyTheFlagAndIsCreatedOnWriting)
{
    // Set to 1 first, so that the clearing by the missing file can be seen.
    set_paste_mode_flag(1);
    read_threshold_file("other.vew");
    EXPECT_EQ(get_paste_mode_flag(), 0);
    EXPECT_EQ(scales_board_thresholds().lowBase, 115);
    // Reading other.vew did not change the loaded board: the file written is still the one for
    // board.vew.
    write_threshold_file();
    EXPECT_EQ(Read("cad/board.thd"), "! Board Threshold and flag data\nP: 115 130 0\nS: 0      \n");
    EXPECT_TRUE(console_->Saw("Creating .thd file for board board.vew"));

    Write("cad/evil.thd", "P: 1 2 3\n");
    // The name leads through a parent folder. lowBase would be 1 if the file had been read.
    read_threshold_file("..\\cad\\evil.vew");
    EXPECT_EQ(scales_board_thresholds().lowBase, 115);
}

} // namespace
