/*
 * Serves small requests of the scan module: the inspection mode is read from the scan context at
 * each call and turned into a text with the shared display settings, and inspection boxes are
 * gathered per component row and as one running extent. Recording, reading and resetting the boxes
 * share one mutex, while the display settings are a plain static without a lock.
 */
#include "engine/inspection/legacy/cadshift/InspectionModeText.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ErrorImages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <mutex>

namespace
{

constexpr int kRecordedRows = 129;
constexpr std::array<const char*, 4> kModeTexts{"2D ONLY", "2D ONLY", "2D + 3D", "3D ONLY"};

struct BoxExtentState
{
    std::mutex lock;
    BoxExtent extent;
    std::array<std::array<int, 4>, kRecordedRows> rows{};
};

BoxExtentState& ExtentState()
{
    static BoxExtentState state;
    return state;
}

} // namespace

int get_inspection_2d3d_mode()
{
    return scan_context().scan.inspectMode;
}

InspectionModeDisplay& inspection_mode_display()
{
    static InspectionModeDisplay display;
    return display;
}

void get_inspection_mode_text(std::string* text)
{
    text->clear();
    const InspectionModeDisplay& display = inspection_mode_display();
    const int mode = get_inspection_2d3d_mode();
    // The range check also guards the table lookup below.
    if (!display.shown || mode < 0 || mode >= static_cast<int>(kModeTexts.size()))
        return;
    *text = kModeTexts[static_cast<std::size_t>(mode)];
    if (display.everyN >= 2)
    {
        // Mode 2 with an everyN of 5 gives "2D + 3D  Every  5".
        std::array<char, 16> every{};
        std::snprintf(every.data(), every.size(), "  Every %2d", display.everyN);
        *text += every.data();
    }
}

void record_box_extent(int x1, int y1, int x2, int y2)
{
    BoxExtentState& s = ExtentState();
    std::lock_guard<std::mutex> held(s.lock);
    const int row = scan_context().road.component.row;
    // A row outside 0-128 keeps no box of its own but still widens the overall extent.
    if (row >= 0 && row < kRecordedRows)
        s.rows[static_cast<std::size_t>(row)] = {x1, y1, x2, y2};
    BoxExtent& e = s.extent;
    // The first box is taken as it is, since a minimum against the default zeros would stick at 0.
    e.x1 = e.any ? std::min(e.x1, x1) : x1;
    e.y1 = e.any ? std::min(e.y1, y1) : y1;
    e.x2 = e.any ? std::max(e.x2, x2) : x2;
    e.y2 = e.any ? std::max(e.y2, y2) : y2;
    e.any = true;
}

BoxExtent recorded_box_extent()
{
    BoxExtentState& s = ExtentState();
    std::lock_guard<std::mutex> held(s.lock);
    return s.extent;
}

void reset_box_extent()
{
    BoxExtentState& s = ExtentState();
    std::lock_guard<std::mutex> held(s.lock);
    s.extent = {};
    s.rows = {};
}

void set_save_settings(int mode, const std::string& typeFilter, const std::string& nameFilter,
                       int count, int saveCount)
{
    set_image_save_settings(mode, typeFilter, nameFilter, count, saveCount);
}
