// The scales file's records the board scan owns, read and written back
// through the engine's owners: "t" the scan settings line, "P" the fiducial
// threshold and the board options, "s" the skew correction, "b" the frame
// store's brightness and contrast (never written back), "n" the views
// table's maximum.

#include "engine/frame/legacy/OlderCodeFolder.h"

#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/inspection/legacy/board/ScalesRecordsForScan.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/inspection/legacy/views/SnapSettingsLine.h"
#include "engine/inspection/legacy/views/ViewsTable.h"
#include "engine/inspection/links/OlderClassifierLink.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "engine/results/legacy/verdict/BoardLimits.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

// Checks that what a read of data/scale.wqn delivers ends up with the parts of the scan that own
// it, and that a save takes the current values back from those owners. The fixture shares
// process-wide state between the tests, so it clears the scan context and the scales state around
// each one, and it keeps a recording frame store and the record owners installed. The file tests
// write a scales file, read it, change an owner and compare the saved text. The later tests pass
// the text of the settings line straight to its parsers.
struct SettingsFrameStore final : AcquisitionLink
{
    std::vector<std::pair<FrameStoreOperation, int>> operations;
    bool FrameStorePresent() const override { return true; }
    std::optional<int> Operate(FrameStoreOperation operation, int value) override
    {
        operations.emplace_back(operation, value);
        return 1;
    }
};

class ScanScalesRecordsTest : public kyv::testing::OlderCodeFolder
{
protected:
    // The members below are constructed before this body runs, so the frame store and the owners
    // are already in place when the state is reset.
    ScanScalesRecordsTest()
    {
        scan_context().Reset();
        reset_scales_file_state();
        ip_init();
    }
    // This body runs before the members are destroyed, so ip_release still finds the frame store
    // link installed.
    ~ScanScalesRecordsTest() override
    {
        ip_release();
        scan_context().Reset();
        reset_scales_file_state();
    }
    SettingsFrameStore frameStore;
    // Declared after frameStore so that it is destroyed first: the link is gone before the object
    // it leads to.
    LinkInstallation<AcquisitionLink> frameStoreInstalled = install_acquisition_link(frameStore);
    ScanScalesRecords owners;
};

TEST_F(ScanScalesRecordsTest, RecordsAreReadIntoTheScanAndWrittenBackFromIt)
{
    Write("data/scale.wqn", "X 192400 5200\nY 125800 3400\ns 0.000000\nP 1 2 3 650 5\n"
                            "t 128  60  60   5 180   4 (snaps) 1 1 0 2\nb 40 60\n");
    ScanContext& scan = scan_context();
    // Starts at 1 so that the 0 expected below can only come from the read; the file's own last
    // value is 2.
    scan.scan.fast = 1;
    ASSERT_EQ(read_scales(), 1);
    EXPECT_EQ(get_fid_corr_val(scan.fiducials), 650);
    EXPECT_EQ(scan.fiducials.cameraSkewMode, 1);
    EXPECT_EQ(scan.scan.multiSnap, 4);
    EXPECT_EQ(scan.scan.fast, 0) << "the display speed read is set to 0";
    const std::vector<std::pair<FrameStoreOperation, int>> expected = {
        {FrameStoreOperation::SetBrightness, 40}, {FrameStoreOperation::SetContrast, 60}};
    EXPECT_EQ(frameStore.operations, expected);

    set_fid_corr_val(scan.fiducials, 700);
    scan.scan.multiSnap = 2;
    ASSERT_EQ(save_scales(), 1);
    const std::string written = Read("data/scale.wqn");
    EXPECT_NE(written.find("\nP 1 2 3 700 5\n"), std::string::npos) << written;
    // The sixth number is the changed multiSnap and the last is the speed the read had set to 0;
    // the other numbers are as read.
    EXPECT_NE(written.find("\nt 128  60  60   5 180   2 (snaps) 1 1 0 0\n"), std::string::npos)
        << written;
    EXPECT_EQ(written.find("\nb "), std::string::npos);
}

TEST_F(ScanScalesRecordsTest, MaximumViewsAndBoardOptionsAreWrittenFromTheirOwners)
{
    Write("data/scale.wqn", "X 192400 5200\nY 125800 3400\nP 4 1 9 650 5\nn 40 7 3\n");
    const int maximumBefore = get_maximum_views();
    ASSERT_EQ(read_scales(), 1);
    // The -1 starts would show an output the call left unset.
    int level = -1, logging = -1, errors = -1;
    get_board_options(&level, &logging, &errors);
    EXPECT_EQ((std::vector<int>{level, logging, errors}), (std::vector<int>{4, 1, 9}));
    EXPECT_EQ(get_maximum_views(), maximumBefore) << "reading does not take the maximum";

    set_board_options(2, 0, 5);
    set_maximum_views(250); // stores it and saves the scales file
    EXPECT_EQ(get_maximum_views(), 250);
    const std::string written = Read("data/scale.wqn");
    // The options are the first three values of the line; 650 and 5 come back as they were read.
    EXPECT_NE(written.find("\nP 2 0 5 650 5\n"), std::string::npos) << written;
    // The read ignored the 40 but kept the 7 and 3 behind it, which return beside the new maximum.
    EXPECT_NE(written.find("\nn 250 7 3\n"), std::string::npos) << written;
}

struct ModeSwitchRecorder final : OlderClassifierLink
{
    std::vector<int> modes;
    void SetMvcTrainingMode(int mode) override { modes.push_back(mode); }
};

TEST_F(ScanScalesRecordsTest, NinthValueThreeSwitchesTheChipClassifierOnce)
{
    ModeSwitchRecorder classifier;
    const auto installed = install_older_classifier_link(classifier);
    // The word in brackets is not counted, so the 3 after "1 1" is the ninth value.
    parse_snap_settings_line(" 128  60  60   5 180   3 (snaps) 1 1 3 0");
    EXPECT_EQ(classifier.modes, std::vector<int>{3});
    // A line without the ninth value keeps the stored 3 but switches nothing;
    // other modes are not switched by the line.
    parse_snap_settings_line(" 128  60  60   5 180   3 (snaps) 1 1");
    parse_snap_settings_line(" 128  60  60   5 180   3 (snaps) 1 1 2 0");
    parse_snap_settings_line(" 128  60  60   5 180   3 (snaps) 1 1 0 0");
    EXPECT_EQ(classifier.modes, std::vector<int>{3});
}

TEST(SnapSettingsText, ReadsAsFarAsWholeNumbersGoAndSkipsTheWord)
{
    SnapSettings settings;
    EXPECT_EQ(ParseSnapSettings(" 1 2 3 4 5 6 (snaps) 7 8 9 10", settings), 10);
    EXPECT_EQ(SnapSettingsText(settings), "  1   2   3   4   5   6 (snaps) 7 8 9 10");
    SnapSettings partial;
    // Reading stops at the x, so the 7 behind it is not reached and the remaining fields keep
    // their defaults.
    EXPECT_EQ(ParseSnapSettings("9 8 x 7", partial), 2);
    EXPECT_EQ(partial.stored[2], 60);
    EXPECT_EQ(partial.cmdType, 5);
    SnapSettings huge;
    // The first number does not fit a 32-bit int, which ends the reading there: the 1 is not taken
    // either.
    EXPECT_EQ(ParseSnapSettings("99999999999 1", huge), 0);
    EXPECT_EQ(huge.stored[0], 128);
}

} // namespace
