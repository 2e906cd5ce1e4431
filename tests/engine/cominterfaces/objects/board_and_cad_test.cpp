// The board and CAD objects through the engine object: the block-skip marks
// measured on a grabbed image (and refused in an emergency stop), the block
// skip mode, the fiducial failure, the engine object's own shared request,
// the placement file's width, the panel count and the insertion mark.

#include "GeometryFixture.h"
#include "support/engine/InProcessEngine.h"
#include "support/scans/FixedScales.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/DisplayGrabLink.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/cominterfaces/board/CIBoard.h"
#include "engine/cominterfaces/cad/InsertMark.h"
#include "engine/comobject/RequestGuard.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"
#include "platform/com/Conversions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;

// The table and the camera: where the table was sent, and one grey level
// per grab filling the whole image.
class GreyTable : public TableMoveLink, public DisplayGrabLink
{
public:
    // Only records the target and reports 0 at once; the tests count the entries to learn whether
    // the table was sent anywhere.
    std::optional<int> MoveTo(int x, int y) override
    {
        moves.push_back({x, y});
        return 0;
    }
    std::optional<int> Wait() override { return 0; }
    std::optional<int> GrabIntoDisplay() override
    {
        // Takes the next grey level and starts again after the last, so {20, 220} gives 20, 220,
        // 20 and so on. The list must be filled before the first grab, since its size is the
        // divisor.
        const int grey = greys.at(grabs++ % greys.size());
        // Fills whatever image the globals describe at that moment, so a test that wants a larger
        // image must put it in place before the grab.
        std::memset(vram, grey, static_cast<std::size_t>(image_pitch) * YS);
        return 0;
    }
    std::vector<std::pair<int, int>> moves;
    std::vector<int> greys;
    std::size_t grabs = 0;
};

std::string ReadFile(const std::string& path)
{
    // Opened in binary so that line ends are compared as they were written. A file that cannot be
    // opened gives an empty text.
    std::ifstream file(kyv::paths::ToNative(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// An image of 768 x 576 pixels of 10 microns in place of the engine's small
// one while a test measures marks in it.
class MarkImage
{
public:
    MarkImage()
    {
        vram = pixels_.data();
        XS = image_pitch = kWidth;
        YS = kHeight;
        pixel_step = 1;
        // The view is given in microns: 768 pixels of 10 make 7680, in agreement with the fixed
        // scales below.
        view_size[0] = kWidth * 10;
        view_size[1] = kHeight * 10;
    }
    ~MarkImage()
    {
        // The pointer goes back to the engine's image here, before the members are destroyed and
        // the pixels are freed.
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
        pixel_step = saved_.step;
        view_size[0] = saved_.viewX;
        view_size[1] = saved_.viewY;
    }
    // A copy would put the saved globals back a second time and leave the image pointer to the
    // wrong owner, so copying is ruled out.
    MarkImage(const MarkImage&) = delete;
    MarkImage& operator=(const MarkImage&) = delete;

private:
    static constexpr int kWidth = 768, kHeight = 576;
    // Member initialisers run before the constructor body, so this captures the engine's values
    // before the body overwrites them.
    struct
    {
        unsigned char* vram;
        int xs, ys, pitch, step, viewX, viewY;
    } saved_{vram, XS, YS, image_pitch, pixel_step, view_size[0], view_size[1]};
    // Built with parentheses, which ask for width x height zero bytes; braces around the two
    // numbers would make a vector of two elements.
    std::vector<unsigned char> pixels_ = std::vector<unsigned char>(kWidth * kHeight, 0);
    kyv::testing::FixedScales scales_{10.0, 10.0};
};

class BoardAndCad : public ::testing::Test
{
protected:
    BoardAndCad()
    {
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
        // The block count and records are globals that outlive the fixture, so they are saved here
        // and put back in the destructor.
        savedBlocks_ = c_block;
        std::memcpy(savedRecords_, block_records, sizeof block_records);
    }
    ~BoardAndCad() override
    {
        std::memcpy(block_records, savedRecords_, sizeof block_records);
        c_block = savedBlocks_;
    }

    // Two marks far apart, so that each has a view (and a grab) of its own.
    void TwoMarks()
    {
        c_block = 0;
        // The marks are 80000 apart in X while the view of the test image is 7680 wide, so no
        // single view can hold both.
        block_records[c_block++] = {10000, 10000, 0, 1, "M1"};
        block_records[c_block++] = {90000, 10000, 0, 2, "M2"};
        // Clears the record after the last mark, so nothing left there by earlier use follows the
        // two.
        block_records[c_block] = {};
        older_config().badPanelG = 150;
    }

    // The order of the members matters: the engine comes first, then the table and the run, then
    // the installations that refer to them. Destruction goes the other way, so the links are taken
    // out while their targets still exist.
    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
    GreyTable table_;
    geometry_test::TestRun run_;
    LinkInstallation<TableMoveLink> tableInstalled_ = install_table_move_link(table_);
    LinkInstallation<DisplayGrabLink> grabInstalled_ = install_display_grab_link(table_);
    LinkInstallation<InspectionRunLink> runInstalled_ = install_inspection_run_link(run_);

private:
    int savedBlocks_ = 0;
    BlockRecord savedRecords_[kMaxBlocks] = {};
};

// A placement table of one device, written as cad\<name>.plx.
void OneDevicePlacement(const char* name)
{
    ASSERT_EQ(alloc_plx_buffers(), 0);
    PlacementTable& table = thePlacementTable;
    table.d_count = 1;
    dev& device = table.devs[0];
    // Clears what an earlier test may have left in this entry before the known fields are set.
    device = dev{};
    device.x = 1000;
    device.y = 2000;
    device.type = "pa_300x200f1";
    device.name = "r1";
    device.part_number = "PN1";
    device.shape = "SH";
    // With no fiducials, panels or block skips counted, the file written from this table holds
    // just its header lines and the one device.
    table.fid_count = 0;
    table.LocFidBlox = 0;
    table.plx_panel_count = 0;
    table.block_skip_count = 0;
    table.panels_value = 1;
    table.plx_file_name = name;
}

TEST_F(BoardAndCad, BlockSkipMarksAreMeasuredOnlyWhileTheHardwareIsFree)
{
    TwoMarks();
    // Must be in place before the inspection, because the grabs fill the image that the globals
    // point to.
    MarkImage image;
    table_.greys = {20, 220}; // the first mark dark (bad), the second bright
    std::vector<std::string> printed;
    legacy_output::SetObserver(
        [&printed](legacy_output::Channel channel, const std::string& text)
        {
            // The log channel is left out, so the list holds the text meant for the other
            // channels.
            if (channel != legacy_output::Channel::Log)
                printed.push_back(text);
        });
    Variant names, values;
    std::int32_t threshold = 0;
    ASSERT_EQ(object_.InspectBlockSkips(&names, &values, &threshold), S_OK);
    std::vector<std::string> nameList;
    std::vector<std::int32_t> valueList;
    StringVectorFromVariant(names, nameList);
    IntVectorFromVariant(values, valueList);
    EXPECT_EQ(nameList, (std::vector<std::string>{"M1", "M2"}));
    // Each grab fills the whole image with one grey level, so the measured value equals that
    // level.
    EXPECT_EQ(valueList, (std::vector<std::int32_t>{20, 220}));
    EXPECT_EQ(threshold, 150);
    EXPECT_EQ(run_.boardFlags, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(table_.moves.size(), 2u);
    // The observer refers to a local list, so it is removed before the test ends.
    legacy_output::SetObserver({});
    // One character per mark: "X" for the first, whose 20 lies below the threshold of 150, and "-"
    // for the second at 220.
    EXPECT_NE(std::find(printed.begin(), printed.end(), "\nBad Panels <X->\n"), printed.end());

    // In an emergency stop the table stays and the lists come back empty.
    table_.moves.clear();
    TheControl()->SystemState().SetState(kStateEmergencyStop, 0);
    Variant stoppedNames, stoppedValues;
    // The refusal is not an error: the call returns S_OK, and the caller sees it from the empty
    // lists.
    ASSERT_EQ(object_.InspectBlockSkips(&stoppedNames, &stoppedValues, &threshold), S_OK);
    nameList.clear();
    StringVectorFromVariant(stoppedNames, nameList);
    EXPECT_TRUE(nameList.empty());
    EXPECT_TRUE(table_.moves.empty());
}

TEST_F(BoardAndCad, BlockSkipModeFiducialFailureAndTheSharedRequest)
{
    ::BlockSkipMode mode = kyvSkipAutomatic;
    ASSERT_EQ(object_.GetBlockSkipMode(&mode), S_OK);
    EXPECT_EQ(mode, kyvSkipNone);
    // All three calls return S_OK, but only 1 is stored; 3 and -1 come after it and would show if
    // they replaced it.
    for (int value : {1, 3, -1})
        ASSERT_EQ(object_.SetBlockSkipMode(static_cast<::BlockSkipMode>(value)), S_OK);
    ASSERT_EQ(object_.GetBlockSkipMode(&mode), S_OK);
    EXPECT_EQ(mode, kyvSkipManual) << "values outside 0 to 2 are ignored";

    scan_context().fiducials.fiducialFailure = 2;
    std::int32_t bad = 0;
    ASSERT_EQ(object_.WasThereBadFids(&bad), S_OK);
    EXPECT_EQ(bad, 2);
    // Set back, because the scan context is reached through a global function and not owned by
    // this test.
    scan_context().fiducials.fiducialFailure = 0;

    // The engine object's own operation is admitted in any state.
    auto object =
        kyv::comobject::IBoardOperations::Make<CIBoard>(TheControl(), engine_interface_services());
    auto& board = static_cast<CIBoard&>(*object);
    TheControl()->SystemState().SetState(kStateEmergencyStop, 0);
    EXPECT_TRUE(board.PassSharedRequest("anything"));
    // The engine object hands its text to the board's object.
    EXPECT_TRUE(object_.PassSharedRequest("anything"));
    {
        // Taken with a mask for any state, since the control is still in the emergency stop. It
        // holds the exclusive request until the end of the block.
        CRequestGuard exclusive(TheControl(), kRequestExclusive, false, kAnyStateMask);
        ASSERT_TRUE(exclusive.Acquire());
        EXPECT_FALSE(object_.PassSharedRequest("anything")) << "not beside an exclusive request";
    }
}

TEST_F(BoardAndCad, WidthOutsideABoardsRangeIsRefusedAndThePlacementFileKept)
{
    OneDevicePlacement("widthrange");
    ASSERT_EQ(object_.UpdatePLXWidth(250000), S_OK);
    // The accepted width gives a file to compare with, so a refused call that rewrote it would be
    // noticed.
    const std::string kept = ReadFile(plx_cad_path("widthrange.plx"));
    for (const int width : {-1, std::numeric_limits<int>::min()})
    {
        // A negative width is an error to the caller, unlike a call in the wrong state, which
        // returns S_OK and stores nothing.
        EXPECT_EQ(object_.UpdatePLXWidth(width), E_INVALIDARG) << width;
        EXPECT_EQ(ReadFile(plx_cad_path("widthrange.plx")), kept) << width;
        EXPECT_EQ(thePlacementTable.board_width, 250000) << width;
    }
    ASSERT_EQ(object_.UpdatePLXWidth(0), S_OK) << "no width";
}

TEST_F(BoardAndCad, WidthIsNotStoredWhileABoardRunsOrTheMachineIsStopped)
{
    // A running board reads the placement table and may grow it.
    OneDevicePlacement("widthbusy");
    ASSERT_EQ(object_.UpdatePLXWidth(250000), S_OK);
    const std::string kept = ReadFile(plx_cad_path("widthbusy.plx"));
    for (const int state : {kStateMachineInUse, kStateEmergencyStop})
    {
        TheControl()->SystemState().SetState(state, 0);
        EXPECT_EQ(object_.UpdatePLXWidth(300000), S_OK) << state;
        // Both the file and the table are checked, since a width kept in memory alone would reach
        // the file at the next write.
        EXPECT_EQ(ReadFile(plx_cad_path("widthbusy.plx")), kept) << state;
        EXPECT_EQ(thePlacementTable.board_width, 250000) << state;
    }
    TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    // The call refused above now succeeds, so it was the state and not the value 300000 that held
    // it back.
    ASSERT_EQ(object_.UpdatePLXWidth(300000), S_OK);
    EXPECT_EQ(thePlacementTable.board_width, 300000);
}

TEST_F(BoardAndCad, WidthRewritesThePlacementFileWithAWidthLineOnlyAbove100)
{
    OneDevicePlacement("widthtest");
    ASSERT_EQ(object_.UpdatePLXWidth(250000), S_OK);
    // The count of panels, the width line and the device, with the columns padded as the file
    // format has them; the comparison is exact, spaces included.
    const std::string golden =
        "P 1\n"
        "w 250000\n"
        "d    1000    2000 r1       pa_300x200f1   0 PN1                         SH\n";
    EXPECT_EQ(ReadFile(plx_cad_path("widthtest.plx")), golden);
    ASSERT_EQ(object_.UpdatePLXWidth(50), S_OK);
    // Searches with the line break in front, so only a line that begins with "w " counts. The
    // width of 50 is still kept in the table, as the next check shows.
    EXPECT_EQ(ReadFile(plx_cad_path("widthtest.plx")).find("\nw "), std::string::npos);
    EXPECT_EQ(thePlacementTable.board_width, 50);

    thePlacementTable.plx_panel_count = 3;
    int panels = 0;
    ASSERT_EQ(object_.CountPanels(&panels), S_OK);
    EXPECT_EQ(panels, 3);
    TheControl()->SystemState().SetState(kStateMachineInUse, 0);
    ASSERT_EQ(object_.CountPanels(&panels), S_OK);
    // The variable held 3 from the call above, so the 0 shows that the out value was reset
    // although the count was not given.
    EXPECT_EQ(panels, 0) << "only while waiting for a board (an out value starts at 0)";
}

TEST_F(BoardAndCad, InsertMarkLeavesItsRectangleAndCrossInTheOverlayList)
{
    // The list is shared by all that draws, so it is emptied first and the counts below belong to
    // this mark.
    clear_graphics_list();
    // The test engine's image is 64 x 48 pixels: a small mark in its middle.
    ASSERT_EQ(object_.MarkInsertLocation(30, 24, 100, 50, 30), S_OK);
    int rectangle = 0, cross = 0;
    for (int i = 0; i < graphics_list_count(); ++i)
    {
        const GraphicItem* item = graphics_list_item(i);
        ASSERT_NE(item, nullptr);
        if (item->kind != 'l')
            continue;
        if (item->colour == kyv::cominterfaces::kInsertMarkRectangleColour)
            ++rectangle;
        else if (item->colour == kyv::cominterfaces::kInsertMarkCrossColour)
            ++cross;
    }
    // One line for each side of the rectangle and two strokes for the cross, told apart by colour.
    EXPECT_EQ(rectangle, 4);
    EXPECT_EQ(cross, 2);
}

} // namespace
