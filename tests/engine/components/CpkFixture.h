#pragma once
// A board model of named rows in a private working folder with its "cpk"
// folder, the CpK parameters at their defaults and the scales in microns;
// the board model, the records and the parameters put back afterwards.

#include "ComponentsFixture.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/paste/calibration/Scales.h"

#include <cstring>

class CpkTest : public ComponentsTest
{
protected:
    void SetUp() override
    {
        ComponentsTest::SetUp();
        ASSERT_EQ(allocate_board_model(), 0);
        clear_board_model();
        std::filesystem::create_directories("cpk");
        set_view_file_name("board1.vew");
        set_cpk_parameters(CpkParameters{});
        previousMicrons_ = get_scale_units_microns();
        set_scale_units_microns(1);
        view_table[0] = ViewRecord{0, 0, -1, 0, 0};
        c_view = 1;
    }

    void TearDown() override
    {
        clear_cpk_records();
        clear_board_model();
        set_scale_units_microns(previousMicrons_);
        set_cpk_parameters(CpkParameters{});
        ComponentsTest::TearDown();
    }

    // A row of the one view, with its feeder (text 4) and angle.
    int AddRow(const char* name, const char* type, const char* feeder = "F1", int angle = 90)
    {
        RowRecord& r = row_table[c_row];
        std::memset(&r, 0, sizeof r);
        r.box[0] = 100 * c_row;
        r.box[1] = 0;
        r.box[2] = 100 * c_row + 50;
        r.box[3] = 50;
        r.values5_8[3] = angle;
        std::strncpy(r.name, name, sizeof r.name - 1);
        std::strncpy(r.type, type, sizeof r.type - 1);
        std::strncpy(r.view_text, feeder, sizeof r.view_text - 1);
        view_table[0].row_count += 1;
        return c_row++;
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    int previousMicrons_ = 1;
};
