// The board's CAD pipeline as the engine program installs it: the odd types
// its CadLink answers from data/odd_parts.bin, and the scales file whose
// view records (margins B, trim r, window A) the board's view offsets own.

#include "engine/board/legacy/cad/OddParts.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/links/CadLink.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/frame/legacy/OlderCodeFolder.h"
#include "engine/paste/calibration/scales/ScalesFile.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

class EngineCadLinks : public kyv::testing::OlderCodeFolder
{
protected:
    EngineCadLinks() { Reset(); }
    ~EngineCadLinks() override { Reset(); }
    static void Reset()
    {
        kyv::cad::reset_odd_parts();
        kyv::cad::reset_view_offsets();
        reset_scales_file_state();
    }
    // The file from its first scale record: the header carries the time of writing.
    static std::string Records(const std::string& file) { return file.substr(file.find("\nX ")); }

    kyv::testing::InstalledEngineLinks links;
};

TEST_F(EngineCadLinks, OddTypesAreAnsweredFromTheOddPartFile)
{
    Write("data/odd_parts.bin", "comment can\ntype   shield   0    0    0\n"
                                "ruler    1000     0   200   400   0 top\n");
    EXPECT_EQ(cad_link().FindOddType("shield"), 0);
    EXPECT_EQ(cad_link().FindOddType("r0603"), -1);
    EXPECT_EQ(cad_link().MakePartKey("2:u7", "qa12.vew"), "U7-QA12");
}

TEST_F(EngineCadLinks, ScalesFileReadAndSavedByTheEngineIsUnchanged)
{
    Write("data/scale.wqn", "X 192400 5200\nY 125800 3400\nB 600 550\nr 0 7\np 120 31 140\n"
                            "A 5 6\nq 1 2 3 4 5 6 XYz\n");
    ASSERT_EQ(read_scales(), 1);
    int trimX = 0, trimY = 0, marginX = 0, marginY = 0;
    get_view_offsets(&trimX, &trimY, &marginX, &marginY);
    EXPECT_EQ(std::vector<int>({trimX, trimY, marginX, marginY}),
              std::vector<int>({0, 7, 600, 550}));
    ASSERT_EQ(scale_link().SaveScales(), 1);
    const std::string written = Read("data/scale.wqn");
    EXPECT_NE(written.find("\nB 600 550\nr 0 7\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nA 5 6\nq "), std::string::npos) << written;

    Reset();
    ASSERT_EQ(read_scales(), 1);
    ASSERT_EQ(scale_link().SaveScales(), 1);
    EXPECT_EQ(Records(Read("data/scale.wqn")), Records(written));

    // New offsets are saved in the same records.
    EXPECT_EQ(set_view_offsets(10, 20, 700, 650), 1);
    const std::string changed = Read("data/scale.wqn");
    EXPECT_NE(changed.find("\nB 700 650\nr 10 20\n"), std::string::npos) << changed;
}

} // namespace
