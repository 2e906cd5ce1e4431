/*
 * Measures the grey level of a mark on each block of the board and flags the blocks whose mark
 * passes a threshold. Marks close enough to share one image are grouped; for each group the table
 * moves to the group's centre, one image is grabbed and a box is averaged around each mark. The
 * verdicts go into an array indexed by block number, while the bad_panel members of the block
 * records only note which marks are already grouped. Placeholder barcodes are inserted after the
 * measuring, because they depend on those flags, and the barcode data is placed last.
 */
#include "engine/board/legacy/geometry/BlockSkip.h"

#include "engine/board/legacy/CameraPixels.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/links/DisplayGrabLink.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/analysis/Histograms.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <optional>

namespace
{

using legacy_output::Log;

// Marks within the view size less this margin (microns) share one image.
constexpr int kViewMargin = 1400;
constexpr int kBadPanelTextSize = 32;

struct Direction
{
    int dx, dy;
};
// The quadrants around the first mark of a group, in the order they are tried.
constexpr Direction kGroupingDirections[] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

struct Settings
{
    int halfSize;  // box half-size, microns
    int threshold; // > 0: darker flags; < 0: brighter than -threshold flags
    int fiducialLighting;
};

Settings ReadSettings()
{
    const OlderConfigSettings& c = older_config();
    // The order follows the members of Settings; badPanelG is the signed threshold, whose sign
    // chooses between flagging dark and bright marks.
    return {c.badPanelW, c.badPanelG, c.badPanelValue};
}

// Where the lists of report_bad_panels go (either may be null).
struct Results
{
    std::vector<std::string>* names;
    std::vector<int>* values;
};

// Takes the bounds in either order, since a direction of -1 puts the far end below the start. Both
// ends count as inside.
bool InRange(int value, int a, int b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

// A CAD position (microns) as the table position of the board (microns).
std::pair<int, int> TablePosition(int x, int y)
{
    int mx = 0, my = 0;
    cad_to_machine(x, y, &mx, &my);
    // Integer division drops the remainder, so 12345 becomes 123, before the board offset is
    // added.
    int tx = mx / 100, ty = my / 100;
    inspection_run_link().AddBoardOffset(&tx, &ty);
    return {tx, ty};
}

class BlockSkipCheck
{
public:
    BlockSkipCheck(int* flags, Results results)
        : flags_(flags), results_(results), settings_(ReadSettings()), pixels_(CameraPixels::Get())
    {
    }

    int Run()
    {
        if (c_block < 1)
            return 0;
        // Records 0 .. c_block - 1 are measured; record c_block is cleared too.
        const int count = std::min(c_block, kMaxBlocks);
        for (int i = 0; i < std::min(c_block + 1, kMaxBlocks); ++i)
            block_records[i].bad_panel = 0;
        // The caller's array needs c_block + 1 entries, because block numbers from 0 to c_block
        // index it.
        std::fill(flags_, flags_ + c_block + 1, 0);
        // Missing lighting is only logged and the marks are still measured. The light stays on for
        // all groups and is switched off after the last one.
        if (settings_.fiducialLighting > 0 && !lighting_link().SetFiducialLightingOn())
            Log("check_bad_panels: fiducial lighting not available");
        for (int i = 0; i < count; ++i)
            if (block_records[i].bad_panel == 0)
                MeasureGroup(i, count);
        if (settings_.fiducialLighting > 0 && !lighting_link().SetFiducialLightingOff())
            Log("check_bad_panels: fiducial lighting not available");
        PlaceholderBarcodes();
        return c_block;
    }

private:
    // Collects the marks that fit into one image with mark s and sets their bad_panel to 1, so
    // that Run does not start another group from them.
    std::vector<int> Group(int s, int count)
    {
        std::vector<int> group{s};
        block_records[s].bad_panel = 1;
        const int xs = block_records[s].x, ys = block_records[s].y;
        for (const Direction d : kGroupingDirections)
        {
            // The far corner of the search area lies one view size less the margin away from mark
            // s. With a view 10000 wide and xs = 2000, the area to the right ends at 10600.
            const int ex =
                TruncateToInt(xs + static_cast<double>(d.dx) * (view_size[0] - kViewMargin));
            const int ey =
                TruncateToInt(ys + static_cast<double>(d.dy) * (view_size[1] - kViewMargin));
            bool added = false;
            for (int j = 0; j < count; ++j)
            {
                BlockRecord& r = block_records[j];
                if (r.bad_panel == 0 && InRange(r.x, xs, ex) && InRange(r.y, ys, ey))
                {
                    r.bad_panel = 1;
                    group.push_back(j);
                    added = true;
                }
            }
            // The first quadrant that holds another mark ends the search. Adding marks from a
            // second quadrant could spread the group wider than one view.
            if (added)
                break;
        }
        return group;
    }

    void MeasureGroup(int s, int count)
    {
        const std::vector<int> group = Group(s, count);
        int minX = block_records[s].x, maxX = minX, minY = block_records[s].y, maxY = minY;
        for (int j : group)
        {
            minX = std::min(minX, block_records[j].x);
            maxX = std::max(maxX, block_records[j].x);
            minY = std::min(minY, block_records[j].y);
            maxY = std::max(maxY, block_records[j].y);
        }
        // The table goes to the middle of the group's bounding box rather than to mark s: marks at
        // x = 1000 and 9600 give 5300.
        const auto [cx, cy] = TablePosition(TruncateToInt((double(minX) + maxX) / 2),
                                            TruncateToInt((double(minY) + maxY) / 2));
        // Without an image the whole group stays unmeasured and its flags stay 0. Its marks remain
        // taken, so the group is not tried again in this run.
        if (!Grab(cx, cy))
            return;
        for (int j : group)
        {
            const BlockRecord& r = block_records[j];
            const auto [tx, ty] = TablePosition(r.x, r.y);
            // The y difference is taken the other way round from x: a mark whose table y is 300
            // greater than the centre's gets an offset of -300.
            const std::optional<int> value = MeasureBox(r, tx - cx, cy - ty);
            if (!value)
                continue;
            // Names and values are added only for measured marks, so the two lists stay in step.
            // They follow the order of measuring, not the block numbers.
            if (results_.names != nullptr)
                results_.names->push_back(std::string(legacy_text::View(r.name)));
            if (results_.values != nullptr)
                results_.values->push_back(*value);
            // With a threshold of 80 a value of 75 is flagged; with -180 a value of 190 is. A
            // value equal to the limit is not flagged, and a threshold of 0 flags nothing. The
            // test on the block number keeps the write inside the array.
            const int th = settings_.threshold;
            if (((th > 0 && *value < th) || (th < 0 && *value > -th)) && r.number >= 0 &&
                r.number <= c_block)
                flags_[r.number] |= 1;
        }
    }

    // Moves the table to (x, y) and grabs one image into the display.
    bool Grab(int x, int y)
    {
        TableMoveLink& table = table_move_link();
        if (!table.MoveTo(x, y))
        {
            Log("check_bad_panels: the table cannot be moved, marks not measured");
            return false;
        }
        refresh_screen();
        // The wait has to come before the grab, so that the image is taken at the new position.
        table.Wait();
        if (!display_grab_link().GrabIntoDisplay())
        {
            Log("check_bad_panels: no image can be grabbed, marks not measured");
            return false;
        }
        return true;
    }

    // The mean grey level of the mark's box, offsets (microns) from the view
    // centre; nothing without camera scales.
    std::optional<int> MeasureBox(const BlockRecord& r, int ox, int oy)
    {
        if (!pixels_)
        {
            Log("check_bad_panels: camera scales not available, mark %d not measured", r.number);
            return std::nullopt;
        }
        const double h = settings_.halfSize;
        const double halfX = view_size[0] / 2, halfY = view_size[1] / 2;
        // The box reaches halfSize to each side of the mark. With a half view of 5000, a half-size
        // of 500 and an offset of 1200 it runs from 5700 to 6700 before the conversion to pixels.
        const int x0 = pixels_->X(halfX - h + ox), x1 = pixels_->X(halfX + ox + h);
        const int y0 = pixels_->Y(halfY - h + oy), y1 = pixels_->Y(halfY + oy + h);
        const std::string label = legacy_text::Format("BSkp %2d", r.number);
        display_set_colour(2);
        display_box(x0, y0, x1, y1);
        display_set_colour(1);
        dsp_str(label.c_str(), x0, y1 + 4);
        const int value = i_box_mean(x0, y0, x1, y1);
        legacy_output::Console("Box at [ %3d,%3d] [ %3d, %3d ] Measured %3d for %d [%4s] Th= %3d",
                               x0, y0, x1, y1, value, r.number,
                               std::string(legacy_text::View(r.name)).c_str(), settings_.threshold);
        return value;
    }

    // In multi-barcode production without barcodes for skipped panels, each
    // bad panel of the board being inspected gets the text "BarCode".
    void PlaceholderBarcodes()
    {
        // An option that is not available counts as 0, which leaves the placeholders off.
        ResultsLink& results = results_link();
        if (results.MultiBarcodeMode().value_or(0) != 1 ||
            results.NoBarcodeOnBlockSkip().value_or(0) != 1)
            return;
        const CSystemState* state = TheSystemState();
        const int word = state != nullptr ? state->GetState() : 0;
        if (word != kStateMachineInUse && word != kStateErrorOnBoard)
            return;
        const std::optional<int> first = results.MinPanel(), last = results.MaxPanel();
        const std::optional<int> line = results.CurrentLineEntry();
        if (!first || !last || !line)
        {
            Log("check_bad_panels: panel range or conveyor line not available");
            return;
        }
        // The panel range is used as record indexes, so it is cut to the records in use and to the
        // size of the record array.
        const int lastRecord = std::min({*last, c_block, kMaxBlocks - 1});
        for (int i = std::max(*first, 0); i <= lastRecord; ++i)
        {
            // The loop runs over record indexes, but the flags are indexed by the block number
            // stored in the record.
            const int number = block_records[i].number;
            if (number < 0 || number > c_block || (flags_[number] & 1) == 0)
                continue;
            // Positions count from the first panel of the range: with a first panel of 3, record 5
            // has position 2.
            const int position = i - *first;
            const std::optional<int> slot = results.BarcodeSlotForLine(*line, position);
            if (slot && *slot >= 0)
                results.InsertBarcode(*slot, position, "BarCode");
        }
    }

    int* flags_;
    Results results_;
    Settings settings_;
    std::optional<CameraPixels> pixels_;
};

int Check(int* flags, Results results)
{
    const int blocks = BlockSkipCheck(flags, results).Run();
    ResultsLink& links = results_link();
    // Placing the barcode data has to follow Run, which may have inserted placeholder texts.
    if (links.MultiBarcodeMode().value_or(0) == 1 &&
        links.NoBarcodeOnBlockSkip().value_or(0) == 1 && !links.PlaceBarcodeData())
        Log("check_bad_panels: barcode placement not available");
    return blocks;
}

} // namespace

// Fills flags, which needs c_block + 1 entries, and returns the number of blocks, not of bad ones;
// null flags or a board without blocks give 0.
int check_bad_panels(int* flags)
{
    if (flags == nullptr)
        return 0;
    return Check(flags, {nullptr, nullptr});
}

int report_bad_panels(std::vector<std::string>* names, std::vector<int>* values, int* threshold)
{
    clear_display();
    // At least one entry exists even when c_block is 0 or negative.
    std::vector<int> flags(static_cast<std::size_t>(std::max(c_block, 0)) + 1, 0);
    Check(flags.data(), {names, values});
    InspectionRunLink& run = inspection_run_link();
    if (!run.SetBoardBadPanels(flags, c_block))
        Log("report_bad_panels: the inspection run's bad-panel flags are not available");
    if (threshold != nullptr)
        *threshold = ReadSettings().threshold;
    char text[kBadPanelTextSize] = "";
    const std::optional<int> result = run.FormatBadPanelText(text, kBadPanelTextSize);
    // Ends the text inside the buffer whatever was written there, since it is printed as a string
    // next.
    text[kBadPanelTextSize - 1] = '\0';
    legacy_output::Console("\nBad Panels <%s>\n", text);
    return result.value_or(-1);
}

// Runs the full report, table moves included, and drops the lists and the threshold; the caller
// gets only the report's result, -1 when there is none.
int show_bad_panels()
{
    std::vector<std::string> names;
    std::vector<int> values;
    int threshold = 0;
    return report_bad_panels(&names, &values, &threshold);
}
