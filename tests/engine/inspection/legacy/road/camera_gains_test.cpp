// The camera gains from the gains file and the fiducial file, the special
// set of fiducial-lit types, and the view offsets.

#include "RoadFixture.h"
#include "support/console/ConsoleCapture.h"

#include <gmock/gmock.h>

#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/gains/GainLines.h"

#include <utility>
#include <vector>

namespace
{

// Feeds gain lines to the engine and checks which brightness, contrast and gain settings reach the
// frame store, and in which order. GainsFrameStore is installed as the acquisition link and
// records the operations it receives, which tests compare as one exact list. The loaded gains are
// global and survive a test, so the fixture resets them on both sides of each one.
struct GainsFrameStore final : AcquisitionLink
{
    std::vector<std::pair<FrameStoreOperation, int>> operations;
    bool FrameStorePresent() const override { return true; }
    std::optional<int> Operate(FrameStoreOperation operation, int value) override
    {
        // Snaps are left out because the expected lists hold settings only; a snap would break the
        // exact comparison.
        if (operation != FrameStoreOperation::Snap)
            operations.emplace_back(operation, value);
        return 1;
    }
};

class CameraGainsTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        // Clears gains left by earlier tests, since an unforced load keeps what is already loaded.
        reset_camera_gains();
        ip_init();
    }
    void TearDown() override
    {
        ip_release();
        reset_camera_gains();
        RoadFixture::TearDown();
    }
    using Ops = std::vector<std::pair<FrameStoreOperation, int>>;
    // Declared before the installation that refers to it, so it is destroyed after it. Both exist
    // before SetUp runs, so ip_init already finds the link.
    GainsFrameStore frameStore;
    LinkInstallation<AcquisitionLink> frameStoreInstalled = install_acquisition_link(frameStore);
};

TEST_F(CameraGainsTest, GainsFileSetsTheNormalGainsAndIgnoresCLines)
{
    // Each pair of the s line is brightness, then contrast, and the first pair is the normal one:
    // 40 and 60. The normal gain is the first g value, 7.
    Write("data/gains.wqn", "! gains\nc 1 2 3 4 5 6\ns 40 60 41 61 42 62\ng 7 8 9\n");
    ASSERT_EQ(load_inspection_gains(0), 1);
    int contrast = 0, brightness = 0, gain = 0;
    // The arguments run contrast, brightness, gain, not in the order of the file.
    get_normal_gain(&contrast, &brightness, &gain);
    EXPECT_EQ(brightness, 40);
    EXPECT_EQ(contrast, 60);
    EXPECT_EQ(gain, 7);
    EXPECT_EQ(frameStore.operations, (Ops{{FrameStoreOperation::SetBrightness, 40},
                                          {FrameStoreOperation::SetContrast, 60},
                                          {FrameStoreOperation::SetGain, 7}}));
    Write("data/gains.wqn", "s 1 1 1 1 1 1\n");
    // The argument 0 does not force a load: the result is still 1, but the new file's values are
    // not taken.
    EXPECT_EQ(load_inspection_gains(0), 1);
    get_normal_gain(&contrast, &brightness, &gain);
    EXPECT_EQ(brightness, 40) << "loaded once unless forced";
}

TEST_F(CameraGainsTest, WithoutAGainLineTheCameraGainIsLeftAlone)
{
    Write("data/gains.wqn", "s 40 60 41 61 42 62\n");
    ASSERT_EQ(load_inspection_gains(1), 1);
    EXPECT_EQ(frameStore.operations, (Ops{{FrameStoreOperation::SetBrightness, 40},
                                          {FrameStoreOperation::SetContrast, 60}}));
}

TEST_F(CameraGainsTest, AMissingFileOrAnOverlongLineIsRefused)
{
    kyv::testing::ConsoleCapture printed;
    EXPECT_EQ(load_inspection_gains(1), -1);
    EXPECT_THAT(printed.Lines(),
                testing::Contains(testing::HasSubstr(
                    "Error opening Inspection Gain Settings File (data/gains.wqn)")));
    // 13 characters and 95 blanks make 108; the six values are valid, so the length alone causes
    // the refusal.
    EXPECT_FALSE(read_six_value_gain_line("s 1 2 3 4 5 6" + std::string(95, ' ')));
    EXPECT_FALSE(read_gain_line("g 1 2"));
    // 3000000000 is above 2147483647, the largest 32-bit int, and is refused instead of wrapping.
    EXPECT_FALSE(read_gain_line("g 1 2 3000000000"));
    EXPECT_EQ(read_gain_line("g 1 2 3\r\n"), (std::array<int, 3>{1, 2, 3}));
}

TEST_F(CameraGainsTest, FiducialFileGainsAreWrittenBackAndTheirLoadReloads)
{
    BoardScanRunLink run;
    EXPECT_FALSE(run.InspectionGainLines()) << "the gains file's values are not the board's";
    EXPECT_EQ(run.ParseGainLine("c 11 12 13 14 15 16"), 1);
    EXPECT_EQ(run.ParseGainLine("g 21 22 23"), 1);
    EXPECT_EQ(run.InspectionGainLines(), "! Gains\nc 11 12 13 14 15 16\ng 21 22 23\n");
    Write("data/gains.wqn", "s 40 60 41 61 42 62\n");
    run.ReloadInspectionGains();
    int contrast = 0, brightness = 0, gain = 0;
    get_normal_gain(&contrast, &brightness, &gain);
    EXPECT_EQ(brightness, 40) << "a board with file gains reloads the gains file";
}

TEST_F(CameraGainsTest, FiducialLitTypesTakeTheSpecialSet)
{
    LoadLibrary("DEVICE u1\nSEARCH 100 100\n\nDEVICE c1\nSEARCH 100 100\n\n");
    // The second pair, 41 and 61, is the special set. There is no g line, so no SetGain is
    // expected below.
    parse_gain_line_c("s 40 60 41 61 42 62", 0);
    scan_context().road.component.type = "u1";
    set_component_gains();
    scan_context().road.component.type = "c1";
    set_component_gains();
    EXPECT_EQ(frameStore.operations, (Ops{{FrameStoreOperation::SetBrightness, 41},
                                          {FrameStoreOperation::SetContrast, 61},
                                          {FrameStoreOperation::SetBrightness, 40},
                                          {FrameStoreOperation::SetContrast, 60}}));
}

TEST_F(CameraGainsTest, BoardViewOffsetsBeyondTenThousandAreZero)
{
    // The limit itself is accepted; beyond it a value becomes zero instead of being held at the
    // limit, and each axis is judged alone.
    set_board_view_ofs(10000, -10001);
    int x = 1, y = 1;
    get_board_view_ofs(&x, &y);
    EXPECT_EQ(x, 10000);
    EXPECT_EQ(y, 0);
}

} // namespace
