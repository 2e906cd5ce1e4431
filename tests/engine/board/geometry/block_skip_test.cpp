// Block-skip marks measured in synthetic images: grouping of marks into
// views, the table moves, the threshold in both directions, the lists of
// the report, the fiducial lighting and the placeholder barcodes.

#include "GeometryFixture.h"
#include "NetpbmImage.h"

#include "engine/board/legacy/geometry/BlockSkip.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/DisplayGrabLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"
#include "support/scans/FixedScales.h"

#include <cstring>

namespace
{

using namespace geometry_test;

constexpr int kWidth = 768, kHeight = 576; // 7680 x 5760 microns

// The table: where it was sent, and the image each grab puts into the display.
class TestTable : public TableMoveLink, public DisplayGrabLink
{
public:
    std::optional<int> MoveTo(int x, int y) override
    {
        moves.push_back({x, y});
        return 0;
    }
    std::optional<int> Wait() override
    {
        ++waits;
        return 0;
    }
    std::optional<int> GrabIntoDisplay() override
    {
        const GreyImage& image = images.at(grabs++ % images.size());
        std::memcpy(vram, image.pixels.data(), image.pixels.size());
        return 0;
    }
    std::vector<std::pair<int, int>> moves;
    int waits = 0;
    std::vector<GreyImage> images;
    std::size_t grabs = 0;
};

class TestLighting : public LightingLink
{
public:
    std::optional<int> SetFiducialLightingOn() override
    {
        switches.push_back("on");
        return 0;
    }
    std::optional<int> SetFiducialLightingOff() override
    {
        switches.push_back("off");
        return 0;
    }
    std::vector<std::string> switches;
};

class BlockSkip : public GeometryTest
{
protected:
    BlockSkip()
    {
        saved_ = {vram, XS, YS, image_pitch, pixel_step, c_block, view_size[0], view_size[1]};
        std::memcpy(savedRecords_, block_records, sizeof block_records);
        savedConfig_ = older_config();
        vram = display_.data();
        XS = kWidth;
        YS = kHeight;
        image_pitch = kWidth;
        pixel_step = 1;
        view_size[0] = 7680;
        view_size[1] = 5760;
        older_config().badPanelW = 800; // boxes of 160 x 160 pixels
        older_config().badPanelG = 150;
        older_config().badPanelValue = 0;
    }
    ~BlockSkip() override
    {
        older_config() = savedConfig_;
        std::memcpy(block_records, savedRecords_, sizeof block_records);
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
        pixel_step = saved_.step;
        c_block = saved_.blocks;
        view_size[0] = saved_.viewX;
        view_size[1] = saved_.viewY;
    }

    void SetMarks(std::initializer_list<BlockRecord> marks)
    {
        c_block = 0;
        for (const BlockRecord& mark : marks)
            block_records[c_block++] = mark;
        block_records[c_block] = {};
    }

    kyv::testing::FixedScales scales{10.0, 10.0};
    std::vector<unsigned char> display_ = std::vector<unsigned char>(kWidth * kHeight, 0);
    TestTable table;
    TestLighting lighting;
    LinkInstallation<TableMoveLink> tableInstalled_ = install_table_move_link(table);
    LinkInstallation<DisplayGrabLink> grabInstalled_ = install_display_grab_link(table);
    LinkInstallation<LightingLink> lightingInstalled_ = install_lighting_link(lighting);

private:
    struct
    {
        unsigned char* vram;
        int xs, ys, pitch, step, blocks, viewX, viewY;
    } saved_{};
    BlockRecord savedRecords_[kMaxBlocks] = {};
    OlderConfigSettings savedConfig_;
};

// A threshold of 150 flags a box mean of 149 and not 150; -150 flags 151
// and not 150.
TEST_F(BlockSkip, ThresholdInBothDirections)
{
    const struct
    {
        int threshold, grey;
        bool bad;
    } cases[] = {{150, 149, true}, {150, 150, false}, {-150, 151, true}, {-150, 150, false}};
    SetMarks({{10000, 10000, 0, 1, "M1"}});
    for (const auto& c : cases)
    {
        older_config().badPanelG = c.threshold;
        table.images = {Netpbm(Plain(c.grey, kWidth, kHeight))};
        int flags[2] = {7, 7};
        EXPECT_EQ(check_bad_panels(flags), 1);
        EXPECT_EQ(flags[0], 0);
        EXPECT_EQ(flags[1], c.bad ? 1 : 0) << c.threshold << " " << c.grey;
    }
    EXPECT_TRUE(lighting.switches.empty()); // the fiducial-lighting flag is 0
    EXPECT_TRUE(Printed("Box at [ 304,208] [ 464, 368 ] Measured 150 for 1 [  M1] Th= -150"));
}

// Marks within the view less 1400 microns of the first mark, in the first
// direction that holds any, share its image; the others get their own.
TEST_F(BlockSkip, MarksThatFitOneViewShareOneImage)
{
    SetMarks({{10000, 10000, 0, 1, "A"},
              {14000, 12000, 0, 2, "B"},
              {30000, 10000, 0, 3, "C"},
              {8000, 13000, 0, 4, "D"}});
    run.boardOffset = {100, -50};
    // [A, B] seen from (12000, 11000): A's box at (104, 308), B's at (504, 108).
    const std::string base = Plain(200, kWidth, kHeight);
    const std::string darkBox = Plain(40, kWidth, kHeight) + " | pamcut 0 0 160 160";
    table.images = {
        Netpbm(Pasted(darkBox, 104, 308, base, drives.Root().string())),
        Netpbm(Pasted(darkBox, 304, 208, base, drives.Root().string())), // C in the middle
        Netpbm(base),
    };
    older_config().badPanelValue = 1;

    std::vector<std::string> names;
    std::vector<int> values;
    int threshold = 0;
    EXPECT_EQ(report_bad_panels(&names, &values, &threshold), 0);
    EXPECT_EQ(table.moves,
              (std::vector<std::pair<int, int>>{{12100, 10950}, {30100, 9950}, {8100, 12950}}));
    EXPECT_EQ(table.waits, 3);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(values, (std::vector<int>{40, 200, 40, 200}));
    EXPECT_EQ(threshold, 150);
    EXPECT_EQ(run.boardFlags, (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(run.checkedPanels, 4);
    EXPECT_TRUE(Printed("\nBad Panels <X-X->\n"));
    EXPECT_EQ(lighting.switches, (std::vector<std::string>{"on", "off"}));
    EXPECT_EQ(results.placements, 0);
}

TEST_F(BlockSkip, OneBlockIsMeasuredButHasNoBadPanelText)
{
    SetMarks({{10000, 10000, 0, 1, "M1"}});
    table.images = {Netpbm(Plain(20, kWidth, kHeight))};
    std::vector<std::string> names;
    std::vector<int> values;
    int threshold = 0;
    EXPECT_EQ(report_bad_panels(&names, &values, &threshold), -1);
    EXPECT_EQ(values, std::vector<int>{20});
    EXPECT_EQ(run.boardFlags, (std::vector<int>{0, 1}));
    EXPECT_TRUE(Printed("\nBad Panels <>\n"));
}

TEST_F(BlockSkip, WithoutBlocksNothingMoves)
{
    SetMarks({});
    int flags[1] = {5};
    EXPECT_EQ(check_bad_panels(flags), 0);
    EXPECT_EQ(flags[0], 5);
    EXPECT_TRUE(table.moves.empty());
}

// Without a table or camera the marks are not measured (no panel is
// flagged on an image that was never taken).
TEST_F(BlockSkip, WithoutTheTableNothingIsMeasured)
{
    tableInstalled_.Uninstall();
    SetMarks({{10000, 10000, 0, 1, "M1"}});
    int flags[2] = {};
    std::vector<std::string> names;
    EXPECT_EQ(check_bad_panels(flags), 1);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(table.grabs, 0u);
    EXPECT_TRUE(Logged("the table cannot be moved"));
}

// In multi-barcode production that reads no barcode for skipped panels,
// every bad panel of the board gets the placeholder "BarCode".
TEST_F(BlockSkip, SkippedPanelsGetPlaceholderBarcodes)
{
    results.multiBarcode = 1;
    results.noBarcodeOnBlockSkip = 1;
    results.firstPanel = 1;
    results.lastPanel = 3;
    SetMarks({{10000, 10000, 0, 0, "P0"},
              {30000, 10000, 0, 1, "P1"},
              {50000, 10000, 0, 2, "P2"},
              {70000, 10000, 0, 3, "P3"}});
    const std::string base = Plain(200, kWidth, kHeight);
    const GreyImage bright = Netpbm(base), dark = Netpbm(Plain(10, kWidth, kHeight));
    table.images = {bright, dark, bright, dark};
    CSystemState state(nullptr, nullptr);
    state.SetState(kStateMachineInUse, 0);
    int flags[5] = {};
    EXPECT_EQ(check_bad_panels(flags), 4);
    EXPECT_EQ(results.inserted,
              (std::vector<TestResults::Insert>{{10, 0, "BarCode"}, {12, 2, "BarCode"}}));
    EXPECT_EQ(results.placements, 1);

    // Waiting for a board: no placeholders.
    results.inserted.clear();
    state.SetState(kStateWaitingForBoard, 0);
    EXPECT_EQ(check_bad_panels(flags), 4);
    EXPECT_TRUE(results.inserted.empty());
}

} // namespace
