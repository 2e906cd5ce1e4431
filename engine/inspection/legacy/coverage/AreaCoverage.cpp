/*
 * Turns a component's measured shift and skew into a pad coverage figure and, when the switch
 * allows, overlay drawings. The board load comes first: it settles the lead/pad switch and fills
 * the package library. A later area_coverage call converts the measured offsets from hundredths of
 * a pixel to microns, asks the library for the coverage, writes two result slots and may draw. The
 * switch lives in the scan context, so both entry points read the same value.
 */
#include "engine/inspection/legacy/coverage/AreaCoverage.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/TruncateToInt.h"
#include "engine/board/legacy/footprint/LeadPadGeometry.h"
#include "engine/board/legacy/footprint/PackageFileLine.h"
#include "engine/board/legacy/footprint/PackageLibraryFlat.h"
#include "engine/board/legacy/footprint/PackageOverlays.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/paste/calibration/Scales.h"

#include <cstdint>

namespace
{

constexpr int kResultAreaCoverage = 5;
constexpr int kResultOutlineIndex = 14;
constexpr int kSwitchLoaded = 3;
constexpr int kSwitchDrawOutlines = 2;

// Returns a reference, so an assignment in load_lead_pad_files changes the dispatch's own flag
// rather than a copy.
int& LeadPadSwitch()
{
    return scan_context().road.dispatch.leadToPadCoverageFlag;
}

// The board file name without its extension (the last '.' of the name).
std::string BoardStem(const std::string& board)
{
    const std::size_t dot = board.find_last_of('.');
    return dot == std::string::npos ? board : board.substr(0, dot);
}

bool IsPlainFileName(const std::string& name)
{
    return legacy_files::IsPlainRelative(name) && name.find_first_of("/\\") == std::string::npos;
}

// Hundredths of a pixel to whole microns.
int MicronsX(std::int64_t hundredths)
{
    // The half is added before truncation and the division by 100 drops the rest: a converted 5078
    // becomes 5078.5, then 5078, then 50.
    return TruncateToInt(pixels_to_microns_x(static_cast<double>(hundredths)) + 0.5) / 100;
}

int MicronsY(std::int64_t hundredths)
{
    return TruncateToInt(pixels_to_microns_y(static_cast<double>(hundredths)) + 0.5) / 100;
}

// The two pairs differ in sign and axis: the display pair moves the drawn outline, the coverage
// pair goes to package_pad_coverage.
struct Offsets
{
    int displayX = 0, displayY = 0;
    int coverageX = 0, coverageY = 0;
};

Offsets MeasuredOffsets(int ori, const AlgResults& results)
{
    // Widened to 64 bits before adding, so two large int results cannot overflow. The halving
    // truncates: 301 and 200 give 250.
    const std::int64_t e =
        (static_cast<std::int64_t>(results[kResultEndOffset1]) + results[kResultEndOffset2]) / 2;
    const std::int64_t h = results[kResultAcrossOffset];
    Offsets o;
    // For a part turned by 90 or 270 the end offset lies along screen Y, so the display axes swap.
    // The end offset also enters coverageX with the opposite sign: e = 250 is passed as 250 here
    // and as -250 in the other branch.
    if (ori == 90 || ori == 270)
    {
        o.displayX = -MicronsX(h);
        o.displayY = -MicronsY(e);
        o.coverageX = MicronsX(e);
    }
    else
    {
        o.displayX = -MicronsX(e);
        o.displayY = -MicronsY(h);
        o.coverageX = MicronsX(-e);
    }
    o.coverageY = MicronsY(h);
    return o;
}

// The package outline of the coverage editor's current records, as laid
// down and moved by the measurement.
void DrawOutlines(int ori, int x1, int y1, int x2, int y2, const Offsets& o, int skew)
{
    PadInfoRecord pad{};
    LeadInfoRecord lead{};
    get_current_pad_info(&pad);
    get_current_lead_info(&lead);
    const int cx = TruncateToInt(pixels_to_microns_x((x1 + x2) / 2) + 0.5);
    const int cy = TruncateToInt(pixels_to_microns_y((y1 + y2) / 2) + 0.5);
    // The measured skew is turned back from a full circle: a skew of 3 draws at 357.
    const double angle = 360.0 - skew;
    // A class name other than the three below draws nothing.
    const std::string_view packageClass = package_class_name(lead.PackageClass);
    if (packageClass == "2Lead")
    {
        draw_2lead_outline(cx, cy, ori);
        draw_2lead_rotated(cx, cy, ori, o.displayX, o.displayY, angle);
    }
    else if (packageClass == "3Lead")
    {
        draw_3lead_outline(cx, cy, ori);
        draw_3lead_rotated(cx, cy, ori, o.displayX, o.displayY, angle);
    }
    else if (packageClass == "Multi")
    {
        draw_multi_outline(cx, cy, ori);
        draw_multi_rotated(cx, cy, ori, o.displayX, o.displayY, angle);
    }
}

} // namespace

int load_lead_pad_files(const char* boardFileName)
{
    int& leadPadSwitch = LeadPadSwitch();
    // Tested before any file is touched. Once a missing marker file has cleared the switch, later
    // loads stop here until something sets it again.
    if (leadPadSwitch == 0)
        return -1;
    const std::string marker = MakeRootedPath("cad\\quosten.txt");
    if (package_file_exists(marker.c_str()) == 0)
    {
        leadPadSwitch = 0;
        return 0;
    }
    const std::string board = BoardStem(boardFileName != nullptr ? boardFileName : "");
    // The stem becomes part of a path under "cad", so it is checked before either path is built. A
    // refusal leaves the switch as it was.
    if (!IsPlainFileName(board))
    {
        SCAN_LOG("load_lead_pad_files", "board name (%s) is not a file name: no lead/pad files",
                 board.c_str());
        return -1;
    }
    leadPadSwitch = kSwitchLoaded;
    load_pad_info(MakeRootedPath("cad\\" + board + ".pad").c_str());
    load_lead_info(MakeRootedPath("cad\\" + board + ".lead").c_str());
    return 1;
}

int area_coverage(const std::string& name, const std::string& type, int ori, int x1, int y1, int x2,
                  int y2, AlgResults& results)
{
    // Must precede package_pad_coverage, which is given no orientation of its own.
    set_coverage_orientation(ori);
    const Offsets o = MeasuredOffsets(ori, results);
    // Integer division cuts towards zero: 37 gives 3 and -37 gives -3.
    const int skew = results[kResultSkew] / 10;
    if (type == "n0000")
    {
        // Both slots are written on this path too, so no values from an earlier component remain
        // in them.
        results[kResultAreaCoverage] = 0;
        results[kResultOutlineIndex] = 0;
        return 0;
    }
    results[kResultAreaCoverage] =
        TruncateToInt(package_pad_coverage(name.c_str(), o.coverageX, o.coverageY, skew));
    // Read straight after the coverage call, since the index belongs to the outline that call
    // chose.
    results[kResultOutlineIndex] = get_best_outline_index();
    SCAN_LOG("area_coverage",
             "These are the values for calculating the area coverage in inp_alg.c");
    SCAN_LOG("area_coverage", "name, x_offset, y_offset, skew, area : = %s %d %d %d %d",
             name.c_str(), o.coverageX, o.coverageY, skew, results[kResultAreaCoverage]);
    // No overlay drawing at the faster inspection speeds.
    if ((LeadPadSwitch() & kSwitchDrawOutlines) != 0 && scan_context().scan.fast == 0)
        DrawOutlines(ori, x1, y1, x2, y2, o, skew);
    return 0;
}
