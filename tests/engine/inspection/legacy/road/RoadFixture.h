/*
 * Gives road tests a small picture in buffers of their own by pointing the engine's global image
 * variables at them. SetUp runs the base fixture first, clears the shared state, saves the old
 * globals and only then redirects them; TearDown puts them back before the base fixture is taken
 * down. Tests paint with Fill and build a board with AddView and AddRow, which append at the
 * global counters. A view notes the next free row as its first, so its rows must be added before
 * the next view is opened.
 */
#pragma once
// The legacy fixture with the scan context reset, an image of the test's
// own as the current image (128 x 96, grey 40), the work buffer and an empty
// board model.

#include "LegacyFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/algorithms/Classify.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/views/AlternativeTypes.h"

#include <cstring>
#include <vector>

class RoadFixture : public LegacyFixture
{
protected:
    static constexpr int kW = 128;
    static constexpr int kH = 96;

    void SetUp() override
    {
        LegacyFixture::SetUp();
        scan_context().Reset();
        reset_error_names();
        alternative_types() = AlternativeTypesState{};
        ASSERT_EQ(allocate_board_model(), 0);
        clear_board_model();
        image_.assign(static_cast<std::size_t>(kW * kH), 40);
        second_ = image_;
        work_.assign(PROFILE_WORK_BUFFER_INTS, 0);
        // The order must match the fields of Saved, and the copy must come before the globals are
        // overwritten.
        saved_ = {vram, vram2, XS, YS, image_pitch, profile_work_buffer};
        vram = image_.data();
        vram2 = second_.data();
        XS = kW;
        YS = kH;
        image_pitch = kW;
        profile_work_buffer = work_.data();
        scan_context().scan.fast = 1; // no drawing
        older_config().autoBadPanel = 0;
    }

    void TearDown() override
    {
        vram = saved_.vram;
        vram2 = saved_.vram2;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
        profile_work_buffer = saved_.work;
        clear_board_model();
        scan_context().Reset();
        LegacyFixture::TearDown();
    }

    // x2 and y2 are exclusive, so (0, 0, 2, 2) sets four pixels. Nothing is clipped, so the box
    // must lie within the image, and second_ keeps its grey.
    void Fill(int x1, int y1, int x2, int y2, unsigned char value)
    {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                image_[static_cast<std::size_t>(y * kW + x)] = value;
    }

    // A view at (x, y) microns; its rows follow with AddRow.
    int AddView(int x, int y, int panel = -1)
    {
        ViewRecord& v = view_table[c_view];
        v = ViewRecord{x, y, panel, 0, c_row};
        return c_view++;
    }

    int AddRow(int view, const char* name, const char* type, int x1, int y1, int x2, int y2,
               int ori = 0)
    {
        RowRecord& r = row_table[c_row];
        // Clearing the record first leaves a closing zero after each strncpy below, which copies
        // at most one character less than the field.
        std::memset(&r, 0, sizeof r);
        r.box[0] = x1;
        r.box[1] = y1;
        r.box[2] = x2;
        r.box[3] = y2;
        r.values5_8[3] = ori;
        std::strncpy(r.name, name, sizeof r.name - 1);
        std::strncpy(r.type, type, sizeof r.type - 1);
        std::strncpy(r.part_number, "pn1", sizeof r.part_number - 1);
        view_table[view].row_count += 1;
        return c_row++;
    }

    std::vector<unsigned char> image_;
    std::vector<unsigned char> second_;
    std::vector<int> work_;
    struct Saved
    {
        unsigned char* vram;
        unsigned char* vram2;
        int xs, ys, pitch;
        int* work;
    } saved_{};
};
