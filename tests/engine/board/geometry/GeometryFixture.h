#pragma once
// The panel geometry tests' world: the geometry and fiducial models as at
// program start, an inspection run and a results subsystem of the test's
// own, and the older code's log and console lines collected.

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/geometry/FiducialModel.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ResultsLink.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace geometry_test
{

// Answers come from fields a test may change at any time; the optional ones can also be emptied to
// make the link give no answer.
class TestRun : public InspectionRunLink
{
public:
    std::optional<int> LastFiducialPanel() override { return lastFiducialPanel; }
    std::optional<int> LocalFiducialCount() override { return localFiducials; }
    std::optional<std::pair<int, int>> FidSearchHalfWindow() override { return halfWindow; }
    std::optional<int> Do1Fid(int x1, int y1, int x2, int y2, int out[4], int, int, int) override
    {
        // Each search takes the next entry of found. Once they run out, out keeps what the caller
        // put there, yet the call still returns 0 and is counted. Only the first two elements of
        // out are ever written.
        windows.push_back({x1, y1, x2, y2});
        if (searches < found.size())
        {
            out[0] = found[searches].first;
            out[1] = found[searches].second;
        }
        ++searches;
        return 0;
    }
    std::optional<int> AddBoardOffset(int* x, int* y) override
    {
        *x += boardOffset.first;
        *y += boardOffset.second;
        return 0;
    }
    bool SetBoardBadPanels(const std::vector<int>& flags, int checked) override
    {
        boardFlags = flags;
        checkedPanels = checked;
        return true;
    }
    std::optional<int> FormatBadPanelText(char* buffer, int size) override
    {
        // One panel or none gives an empty text and -1, not an empty optional.
        if (checkedPanels <= 1)
        {
            buffer[0] = '\0';
            return -1;
        }
        std::string text;
        // Panels count from 1, so boardFlags needs checkedPanels + 1 entries and entry 0 is not
        // read. Stopping at size - 1 leaves room for the terminator: flags {0, 1, 0, 1} with 3
        // panels give "X-X", or "X-" in a buffer of 3.
        for (int i = 1; i <= checkedPanels && int(text.size()) < size - 1; ++i)
            text += (boardFlags[i] & 1) != 0 ? 'X' : '-';
        std::copy(text.begin(), text.end(), buffer);
        buffer[text.size()] = '\0';
        return 0;
    }

    std::optional<int> lastFiducialPanel = 99;
    std::optional<int> localFiducials = 0;
    std::optional<std::pair<int, int>> halfWindow = std::make_pair(3000, 3000);
    std::pair<int, int> boardOffset{0, 0};
    std::vector<std::pair<int, int>> found; // what the searches find, in order
    std::size_t searches = 0;
    struct Window
    {
        int x1, y1, x2, y2;
    };
    std::vector<Window> windows;
    std::vector<int> boardFlags;
    int checkedPanels = 0;
};

// Works like TestRun: settable answers, with the inserted barcodes and the number of placements
// kept for checking.
class TestResults : public ResultsLink
{
public:
    std::optional<int> ReportFileNumber() override { return reportNumber; }
    std::optional<ReplayRun> ReplayRunState() override { return replay; }
    std::optional<int> MultiBarcodeMode() override { return multiBarcode; }
    std::optional<int> NoBarcodeOnBlockSkip() override { return noBarcodeOnBlockSkip; }
    std::optional<int> MinPanel() override { return firstPanel; }
    std::optional<int> MaxPanel() override { return lastPanel; }
    std::optional<int> CurrentLineEntry() override { return 1; }
    std::optional<int> BarcodeSlotForLine(int line, int position) override
    {
        return line == 1 && position >= 0 ? std::optional<int>(10 + position) : std::nullopt;
    }
    bool InsertBarcode(int slot, int position, const std::string& text) override
    {
        inserted.push_back({slot, position, text});
        return true;
    }
    std::optional<int> PlaceBarcodeData() override
    {
        ++placements;
        return 0;
    }

    std::optional<int> reportNumber = 7;
    std::optional<ReplayRun> replay = ReplayRun{0, "stamp"};
    std::optional<int> multiBarcode = 0;
    std::optional<int> noBarcodeOnBlockSkip = 0;
    std::optional<int> firstPanel = 1;
    std::optional<int> lastPanel = 4;
    struct Insert
    {
        int slot, position;
        std::string text;
        // Lets a test compare the whole inserted list with an expected one.
        bool operator==(const Insert&) const = default;
    };
    std::vector<Insert> inserted;
    int placements = 0;
};

// Members are built before the constructor body and destroyed after the destructor body, so both
// resets run with the drives and links in place.
class GeometryTest : public ::testing::Test
{
protected:
    GeometryTest()
    {
        std::filesystem::create_directories(drives.DriveC() / "zqx" / "log");
        reset_panel_geometry();
        reset_fid_models();
        // Set after the resets, so their own output is not collected. The observer holds this
        // fixture's address; every channel other than Log goes to printed.
        legacy_output::SetObserver(
            [this](legacy_output::Channel channel, const std::string& text)
            { (channel == legacy_output::Channel::Log ? logged : printed).push_back(text); });
    }
    ~GeometryTest() override
    {
        // Has to come first: the observer writes into logged and printed, which are about to be
        // destroyed.
        legacy_output::SetObserver({});
        reset_panel_geometry();
        reset_fid_models();
    }

    bool Logged(const std::string& part) const { return Contains(logged, part); }
    bool Printed(const std::string& part) const { return Contains(printed, part); }
    // Matches any part of a line, case included; with no lines collected the answer is false.
    static bool Contains(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line)
                           { return line.find(part) != std::string::npos; });
    }

    kyv::testing::TempDrives drives; // the installation folder is c:\zqx on it
    TestRun run;
    TestResults results;
    // Declared after run and results so that it is destroyed before them, and the link is never
    // left pointing at a dead object.
    LinkInstallation<InspectionRunLink> runInstalled_ = install_inspection_run_link(run);
    LinkInstallation<ResultsLink> resultsInstalled_ = install_results_link(results);
    std::vector<std::string> logged;
    std::vector<std::string> printed;
};

// One fiducial: its physical and logical position in hundredths of a micron.
struct Fid
{
    int px, py, lx, ly;
};

// Spells out the argument order once: for each fiducial physical x and y, then logical x and y.
inline int TransParm(const Fid& f1, const Fid& f2, const Fid& f3, int panel)
{
    return trans_parm_3(f1.px, f1.py, f1.lx, f1.ly, f2.px, f2.py, f2.lx, f2.ly, f3.px, f3.py, f3.lx,
                        f3.ly, panel);
}

inline int NewFidModel(const Fid& f1, const Fid& f2, const Fid& f3, int panel)
{
    return new_fid_model(f1.px, f1.py, f1.lx, f1.ly, f2.px, f2.py, f2.lx, f2.ly, f3.px, f3.py,
                         f3.lx, f3.ly, panel);
}

// Fiducial 2 at one radius (hundredths) from fiducial 1 at the origin, its
// logical and physical lines at the given angles.
inline Fid FidOnCircle(double logicalAngle, double physicalAngle, double radius = 1e6)
{
    // The parameter type picks the double overload of std::cos and std::sin.
    const auto at = [radius](double angle, double (*f)(double))
    { return static_cast<int>(std::lround(radius * f(angle))); };
    // Physical comes first in Fid although the logical angle is the first parameter: angles 0 and
    // a quarter turn give physical (0, 1000000) and logical (1000000, 0).
    return {at(physicalAngle, std::cos), at(physicalAngle, std::sin), at(logicalAngle, std::cos),
            at(logicalAngle, std::sin)};
}

// A fiducial whose logical position is (lx, ly) and whose physical position
// is that point turned by `angle` about (cx, cy), scaled by (sx, sy) and
// moved by (tx, ty); rounded to whole hundredths.
struct Placement
{
    double angle = 0.0, sx = 1.0, sy = 1.0, tx = 0.0, ty = 0.0;
    std::pair<double, double> Map(double lx, double ly) const
    {
        // The turn is about the origin and comes before the scaling, so sx and sy act along the
        // physical axes. With a quarter turn, sy 3 and ty 5, the point (100, 0) turns to (0, 100)
        // and maps to (0, 305).
        const double x = lx * std::cos(angle) - ly * std::sin(angle);
        const double y = lx * std::sin(angle) + ly * std::cos(angle);
        return {x * sx + tx, y * sy + ty};
    }
    Fid At(int lx, int ly) const
    {
        const auto [x, y] = Map(lx, ly);
        // Only the physical side is rounded, by at most half a hundredth per axis, so a fit
        // recovers the placement closely but not exactly.
        return {int(std::lround(x)), int(std::lround(y)), lx, ly};
    }
};

} // namespace geometry_test
