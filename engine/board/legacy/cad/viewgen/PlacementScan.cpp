/*
 * Builds the text of a view file from the placement table. scan_devs writes the header, marks the
 * devices pending, then runs ScanPass for each panel, first for "pa_" types and then for whatever
 * is left. ScanPass takes pending devices as seeds in table order; CheckInView lays a window on
 * the seed, lets TakeInto fill it and adds the view to the text. The pending mark in the shared
 * table keeps a device out of a second view, so it must be set before the passes and cleared on
 * taking. The file is written once, at the end.
 */
#include "engine/board/legacy/cad/viewgen/PlacementScan.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/cad/viewgen/ViewGenerator.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <vector>

namespace
{

constexpr int kMostDevicesInView = 1500;
constexpr int kMostScanViews = 4990;

dev& ScanDevice(int i)
{
    return thePlacementTable.devs[static_cast<std::size_t>(i)];
}

int ScanHeld(long long value)
{
    return kyv::checked::ClampToInt(value);
}

// The panel of a device: the number its name starts with (0 without one).
long long PanelOfName(const std::string& name)
{
    long long panel = 0;
    for (std::size_t i = 0;
         i < name.size() && i < 15 && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
        panel = panel * 10 + (name[i] - '0');
    return panel;
}

struct Window
{
    long long left = 0;
    long long right = 0;
    long long bottom = 0;
    long long top = 0;
};

// Starts inside out, lows at the largest value and highs at the smallest, so the first device
// taken sets all four sides.
struct Extent
{
    long long x0 = std::numeric_limits<long long>::max();
    long long y0 = std::numeric_limits<long long>::max();
    long long x1 = std::numeric_limits<long long>::min();
    long long y1 = std::numeric_limits<long long>::min();
};

// The box written for a device: its own size, the larger side both ways at
// 45 degrees plus quarter turns.
void RowSize(const dev& d, long long& dx, long long& dy)
{
    dx = d.dx;
    dy = d.dy;
    // Adding 90 before the second remainder brings negative angles in: -45 gives -45, then 45,
    // then 45; 135 gives 45 too.
    if (((d.angle % 90) + 90) % 90 == 45)
        dx = dy = std::max(dx, dy);
}

// One scan over the table: the file's text and the run's counts.
class ViewScan
{
public:
    ViewScan(int xv, int yv, const std::string& board) : xv_(xv), yv_(yv), board_(board)
    {
        const kyv::cad::ViewOffsetValues offsets = kyv::cad::view_offset_values();
        trimX_ = offsets.trimX;
        trimY_ = offsets.trimY;
        get_scales_a_record(&aX_, &aY_);
        oneDevicePerView_ = get_one_device_per_view() != 0;
    }

    std::string text;
    kyv::cad::ScanCounts counts;

    // Builds and writes one view from a seed; the devices taken (0 = none).
    int CheckInView(int seed, const char* prefix, long long panel)
    {
        int pdx = 0, pdy = 0;
        pr1_div(seed, &pdx, &pdy);
        const dev& s = ScanDevice(seed);
        log_printf("SCD check view %3d (DX= %5d %5d) %8s %3s, Panel %lld", seed, pdx, pdy,
                   s.name.c_str(), prefix, panel);
        Window w;
        // The seed's packing box sits in the lower left corner of the window: x 1000, pdx 200 and
        // a view width of 800 give a window from 900 to 1700. The seed therefore fits exactly when
        // its packing box is no larger than the view.
        w.left = s.x - pdx / 2;
        w.right = w.left + xv_;
        w.bottom = s.y - pdy / 2;
        w.top = w.bottom + yv_;
        std::vector<int> taken;
        Extent e;
        TakeInto(w, prefix, panel, taken, e, true);
        // Second look: when more than 10 units on the right stay empty, the window slides left
        // until its right edge meets the devices taken, which lets in devices left of the seed. A
        // window of 900 to 1700 with devices ending at 1500, and trimX_ and aX_ at 0, becomes 700
        // to 1500. The vertical range stays as it was.
        if (!oneDevicePerView_ && !taken.empty() && e.x1 < w.right - 10)
        {
            w.right = e.x1;
            w.left = w.right - (aX_ > 1000 ? aX_ : xv_ - trimX_);
            TakeInto(w, prefix, panel, taken, e, false);
        }
        // Empty means that not even the seed fitted. A seed that is too large can still open a
        // view of smaller devices; it then stays pending and can come back as a seed in a later
        // round.
        if (taken.empty())
            return Unplaceable(seed, pdx);
        const long long cx = (e.x0 + e.x1) / 2, cy = (e.y0 + e.y1) / 2;
        log_printf("SCD %3d Devices in view %3d (%4lld %4lld)", static_cast<int>(taken.size()),
                   counts.views, cx, cy);
        DrawView(e, cx, cy);
        // A lone device without a type would give a view with no rows. Its pending mark is already
        // cleared, so returning 0 drops it for the rest of the scan, and ScanPass counts the 0 as
        // an error.
        if (taken.size() == 1 && ScanDevice(taken.front()).type.empty())
        {
            log_printf("SCD devs[dev.type[0] ] = 0, skipping this view !");
            return 0;
        }
        WriteView(taken, cx, cy);
        log_printf("SCD check_in_view() finished view %d, with %d devices, panel %lld",
                   counts.views, static_cast<int>(taken.size()), panel);
        ++counts.views;
        return static_cast<int>(taken.size());
    }

private:
    // The prefix "*" stands for any type and a negative panel for any panel. ScanPass applies the
    // same test to its seeds, so the two must stay in step.
    bool Eligible(const dev& d, const char* prefix, long long panel) const
    {
        if (d.pending == 0 || d.deleted != 0)
            return false;
        if (std::string_view(prefix) != "*" && d.type.rfind(prefix, 0) != 0)
            return false;
        return panel < 0 || PanelOfName(d.name) == panel;
    }

    // Takes, in table order, the eligible devices whose packing box lies wholly inside the window.
    // The window comes by reference because the first look narrows it for the devices that follow.
    void TakeInto(Window& w, const char* prefix, long long panel, std::vector<int>& taken,
                  Extent& e, bool firstLook)
    {
        const PlacementTable& table = thePlacementTable;
        for (int i = 0; i < table.d_count && taken.size() < kMostDevicesInView; ++i)
        {
            dev& d = ScanDevice(i);
            if (!Eligible(d, prefix, panel))
                continue;
            int pdx = 0, pdy = 0;
            pr1_div(i, &pdx, &pdy);
            const long long left = d.x - pdx / 2, bottom = d.y - pdy / 2;
            if (left < w.left || left + pdx > w.right || bottom < w.bottom || bottom + pdy > w.top)
                continue;
            // Cleared at the moment of taking, so neither the second look nor a later seed can
            // take the device again.
            d.pending = 0;
            taken.push_back(i);
            long long dx = 0, dy = 0;
            RowSize(d, dx, dy);
            // The far side is the near side plus the full size, since adding half the size would
            // lose a unit on odd sizes: x 100 and dx 5 give 98 to 103.
            e.x0 = std::min(e.x0, d.x - dx / 2);
            e.x1 = std::max(e.x1, d.x - dx / 2 + dx);
            e.y0 = std::min(e.y0, d.y - dy / 2);
            e.y1 = std::max(e.y1, d.y - dy / 2 + dy);
            if (oneDevicePerView_)
                return;
            // The first device is tested against the full view, those after it against a reduced
            // one. A left edge of 900, a view width of 800 and trimX_ 50 put the right edge at
            // 1650; an aX_ of 1200 then overrides that with 2100, whatever the trim.
            if (firstLook && taken.size() == 1)
            {
                if (trimX_ != 0)
                {
                    w.right -= trimX_;
                    w.top -= trimY_;
                }
                if (aX_ > 1000)
                {
                    w.right = w.left + aX_;
                    w.top = w.bottom + aY_;
                }
            }
        }
    }

    int Unplaceable(int seed, int pdx)
    {
        dev& d = ScanDevice(seed);
        // Reported once: the device leaves the pending set.
        d.pending = 0;
        const std::string line = legacy_text::Format(
            "Device %-10s %-12s unplaceable, Probably Too Large at %d x %d in %s\n", d.name.c_str(),
            d.type.c_str(), d.dx, d.dy, board_.c_str());
        legacy_output::Console("%s", line.c_str());
        log_printf("%s", line.c_str());
        append_lost_plx(line);
        append_lost_plx(legacy_text::Format("Device %d (%d), Dy = %d, (XV = %d, YV = %d) %d %d\n",
                                            d.dx, pdx, d.dy, xv_, yv_, xv_ - trimX_, yv_ - trimY_));
        ++counts.tooLarge;
        return 0;
    }

    void DrawView(const Extent& e, long long cx, long long cy)
    {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        display_set_colour(1);
        if (board_to_map(ScanHeld(e.x0), ScanHeld(e.y0), &x0, &y0) == 0 &&
            board_to_map(ScanHeld(e.x1), ScanHeld(e.y1), &x1, &y1) == 0)
            display_box(x0, y0, x1, y1);
        if (previous_.has_value() &&
            board_to_map(previous_->first, previous_->second, &x0, &y0) == 0 &&
            board_to_map(ScanHeld(cx), ScanHeld(cy), &x1, &y1) == 0)
        {
            display_set_colour(3);
            display_line(x0, y0, x1, y1);
        }
        previous_ = std::make_pair(ScanHeld(cx), ScanHeld(cy));
    }

    void WriteView(const std::vector<int>& taken, long long cx, long long cy)
    {
        text += legacy_text::Format("V: %6d %6d\n", ScanHeld(cx), ScanHeld(cy));
        for (int i : taken)
        {
            const dev& d = ScanDevice(i);
            // Untyped devices get no row, although they were taken and did count towards the
            // extent and the centre.
            if (d.type.empty())
                continue;
            long long dx = 0, dy = 0;
            RowSize(d, dx, dy);
            // Rows are relative to the view centre, with y turned to grow downwards. Centre 1000,
            // 500 and a 40 x 20 device at 1100, 520 give left 1080 and bottom 510, written as 80,
            // -30, 120, -10.
            const long long left = d.x - dx / 2, bottom = d.y - dy / 2;
            text += legacy_text::Format(
                "R:%7d %6d %6d %6d %3d %3d %3d %3d %2d %7s %3d %3d %3d %7s %12s %6s %12s %s\n",
                ScanHeld(left - cx), ScanHeld(cy - (bottom + dy)), ScanHeld(left + dx - cx),
                ScanHeld(cy - bottom), ScanHeld(dx), ScanHeld(dy), 100, d.angle, 2, d.name.c_str(),
                0, 1, 0, d.type.c_str(), d.part_number.c_str(), d.feeder.c_str(), d.parent.c_str(),
                d.shape.c_str());
            ++counts.rows;
        }
    }

    const int xv_;
    const int yv_;
    const std::string board_;
    int trimX_ = 0;
    int trimY_ = 0;
    int aX_ = 0;
    int aY_ = 0;
    bool oneDevicePerView_ = false;
    std::optional<std::pair<int, int>> previous_;
};

kyv::cad::ScanCounts lastScan;

// The board map extent: device centres, the first LfidCount fiducials and
// the block skips (points at 0,0 left out), widened by half the view.
void MapExtent(int xv, int yv, long long out[4])
{
    const PlacementTable& table = thePlacementTable;
    // The first point replaces these zeros instead of being compared with them, or the extent
    // would always reach to the origin. With no point at all they stay, and a view width of 800
    // gives -400 to 400.
    long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    auto add = [&](long long x, long long y)
    {
        if (x == 0 && y == 0)
            return;
        x0 = any ? std::min(x0, x) : x;
        y0 = any ? std::min(y0, y) : y;
        x1 = any ? std::max(x1, x) : x;
        y1 = any ? std::max(y1, y) : y;
        any = true;
    };
    for (int i = 0; i < table.d_count; ++i)
        add(ScanDevice(i).x, ScanDevice(i).y);
    for (int i = 0; i < table.LfidCount && i < kPlxFiducialEntries; ++i)
        add(table.fids[static_cast<std::size_t>(i)].x, table.fids[static_cast<std::size_t>(i)].y);
    for (int i = 0; i < table.block_skip_count && i < kPlxBlockSkipsUsed; ++i)
        add(table.block_skips[static_cast<std::size_t>(i)].x,
            table.block_skips[static_cast<std::size_t>(i)].y);
    out[0] = x0 - xv / 2;
    out[1] = y0 - yv / 2;
    out[2] = x1 + xv / 2;
    out[3] = y1 + yv / 2;
}

std::string HeaderText(int xv, int yv)
{
    const PlacementTable& table = thePlacementTable;
    const kyv::cad::ViewOffsetValues offsets = kyv::cad::view_offset_values();
    long long extent[4] = {};
    MapExtent(xv, yv, extent);
    std::string text = legacy_text::Format("! XV size = %4d YV size = %4d\n!\n",
                                           ScanHeld(xv + 2LL * offsets.marginX),
                                           ScanHeld(yv + 2LL * offsets.marginY));
    text += legacy_text::Format("!\nS: %6d %6d %6d %6d\n!\n", ScanHeld(extent[0]),
                                ScanHeld(extent[1]), ScanHeld(extent[2]), ScanHeld(extent[3]));
    text += legacy_text::Format("!\nP: %d\n", table.panels_value);
    if (table.board_width > 100)
        text += legacy_text::Format("W: %d\n", table.board_width);
    for (int o = 0; o < table.plx_panel_count && o < kPlxPanelOffsetEntries; ++o)
        text +=
            legacy_text::Format("O: %5d %5d \n", table.panel_offsets[static_cast<std::size_t>(o)].x,
                                table.panel_offsets[static_cast<std::size_t>(o)].y);
    const int boardFids = std::min(table.fid_count, 4);
    for (int f = 0; f < boardFids; ++f)
        text += legacy_text::Format("F: %5d %5d \n", table.fids[static_cast<std::size_t>(f)].x,
                                    table.fids[static_cast<std::size_t>(f)].y);
    if (table.LocFidBlox > 0)
    {
        text += legacy_text::Format("!\n! %d Local Fiducial sets\n!\n", table.LocFidBlox);
        // Local sets follow the board's own four entries in fids, four to a set: j 1 of set 2 is
        // entry 9. A set gets only as many lines as the board has fiducials of its own, at most
        // four.
        for (int set = 1; set <= table.LocFidBlox; ++set)
            for (int j = 0; j < boardFids && 4 * set + j < kPlxFiducialEntries; ++j)
            {
                const dev& entry = table.fids[static_cast<std::size_t>(4 * set + j)];
                text += legacy_text::Format("L: %5d %5d %d\n", entry.x, entry.y, set);
            }
    }
    text += "!\n";
    for (int b = 0; b < table.block_skip_count && b < kPlxBlockSkipsUsed; ++b)
    {
        const block_skip& skip = table.block_skips[static_cast<std::size_t>(b)];
        text += legacy_text::Format("B: %5d %5d %s\n", skip.x, skip.y, skip.name.c_str());
    }
    text += "!\n";
    return text;
}

// One pass over a panel; the views it made and whether an error ended it.
int ScanPass(ViewScan& scan, const char* prefix, long long panel, bool countOnlyWithoutError)
{
    const PlacementTable& table = thePlacementTable;
    int views = 0, errors = 0;
    // Rounds over the table go on until one finds no device left. They come to an end because each
    // CheckInView call clears at least one pending mark. After an error the round under way is
    // finished, but no new one starts.
    for (bool found = true; found && errors == 0 && scan.counts.views < kMostScanViews;)
    {
        found = false;
        for (int i = 0; i < table.d_count && scan.counts.views < kMostScanViews; ++i)
        {
            const dev& d = ScanDevice(i);
            if (d.pending == 0 || d.deleted != 0 ||
                (std::string_view(prefix) != "*" && d.type.rfind(prefix, 0) != 0) ||
                (panel >= 0 && PanelOfName(d.name) != panel))
                continue;
            found = true;
            if (scan.CheckInView(i, prefix, panel) == 0)
            {
                log_printf("No entries for device %3d", i);
                ++errors;
            }
            if (!countOnlyWithoutError || errors == 0)
                ++views;
        }
    }
    return views;
}

} // namespace

void pr1_div(int device, int* dx, int* dy)
{
    const dev& d = ScanDevice(device);
    const int xv = kyv::cad::usable_view_size().XV;
    int width = d.dx;
    // The widening is a fifth of the width left in the view: 300 in a view of 800 gains (800 -
    // 300) / 5 = 100. For a device wider than the view it is negative but never enough to make it
    // fit: 900 gives 880.
    if (!d.type.empty() && d.type[0] == 's' && (d.angle == 0 || d.angle == 180))
    {
        log_printf("pr1_div: %d DX= %5d Ax %5d, Dy= %5d Ay %5d Type= %s Angle=%3d Name= %s", device,
                   d.dx, d.dx, d.dy, d.dy, d.type.c_str(), d.angle, d.name.c_str());
        const int ddx = ScanHeld((static_cast<long long>(xv) - d.dx) / 5);
        log_printf("ddx = %d", ddx);
        width = ScanHeld(static_cast<long long>(width) + ddx);
    }
    *dx = width;
    *dy = d.dy;
}

int scan_devs(const char* fileName)
{
    // make_vew_from_plx reads this type afterwards to choose its merge flags.
    set_view_generator_type(0);
    std::string name = fileName != nullptr ? fileName : "";
    // Cut at the first dot, so "a.b.plx" becomes "a.vew"; a name without a dot is kept whole.
    name = name.substr(0, name.find('.')) + ".vew";
    log_printf("SCD 0 About to scan_devs(),  reverse=%d ", 0);
    const std::string path = std::string(cad_directory()) + "/" + name;
    clear_screen();
    const kyv::cad::UsableViewSize size = kyv::cad::usable_view_size();
    PlacementTable& table = thePlacementTable;
    ViewScan scan(size.XV, size.YV, name.substr(0, name.find('.')));
    scan.text = HeaderText(size.XV, size.YV);
    for (int i = 0; i < table.d_count; ++i)
        ScanDevice(i).pending = 1;
    log_printf("SCD 1 BC= %d", table.block_skip_count);
    log_printf("SCD 1 Dc= %d", table.d_count);
    legacy_output::Console("Starting View Generation for %d parts to file %s\n", table.d_count,
                           name.c_str());
    // Without local fiducial sets there is one turn with panel -1, which takes any name. With 3
    // sets the panels run from 0 to 3, and 0 holds the devices whose names start with no number.
    const long long lastPanel = table.LocFidBlox > 0 ? table.LocFidBlox : -1;
    for (long long panel = table.LocFidBlox > 0 ? 0 : -1; panel <= lastPanel; ++panel)
    {
        // Paste must come first: the "*" pass takes any type still pending, paste included.
        const int paste = ScanPass(scan, "pa_", panel, true);
        scan.counts.pasteViews += paste;
        legacy_output::Console("Found %d paste views\n", paste);
        log_printf("Found %d paste views", paste);
        ScanPass(scan, "*", panel, false);
    }
    // Stored before the write, so the counts of a scan are available even when its file could not
    // be written.
    lastScan = scan.counts;
    if (!legacy_files::IsPlainRelative(name) || !legacy_files::WriteAtomic(path, scan.text))
    {
        legacy_output::Console("\a\n Error opening view file (%s) \n", path.c_str());
        return -1;
    }
    if (scan.counts.tooLarge > 0)
    {
        legacy_output::Console("\n%d Devices too large to fit !!\n", scan.counts.tooLarge);
        log_printf("%d Devices too large to fit !!", scan.counts.tooLarge);
    }
    legacy_output::Console("\nFinished  View Generation for %d parts to file %s, %d views\n",
                           table.d_count, name.c_str(), scan.counts.views);
    log_printf("%d Panels, %d Views (local), %d Devs written to %s", table.LocFidBlox,
               scan.counts.views, scan.counts.rows, name.c_str());
    return scan.counts.views;
}

namespace kyv::cad
{
ScanCounts last_scan_counts()
{
    return lastScan;
}
} // namespace kyv::cad
