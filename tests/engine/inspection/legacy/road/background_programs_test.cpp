// The green and white programs chosen by the background round the first
// fiducial, and the board line's offsets.

#include "RoadFixture.h"

#include <gmock/gmock.h>

#include "engine/inspection/legacy/backgrounds/BackgroundPrograms.h"
#include "engine/inspection/legacy/backgrounds/BoardLine.h"
#include "engine/inspection/legacy/navigation/RowSelection.h"

namespace
{

class BackgroundProgramsTest : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        savedViewSize_ = {view_size[0], view_size[1], view_image_width, view_image_height};
        BackgroundSettings& s = background_settings();
        s.multiBackgrounds = 0;
        s.multiBackgroundLeds = 0;
        s.threshold = 128;
        s.whiteBoard = 0;
        s.loadProgram = [this](const std::string& name)
        {
            loaded.push_back(name);
            return 0;
        };
        // A dark fiducial box on a bright ring.
        Fill(0, 0, kW, kH, 220);
        Fill(40, 30, 80, 60, 30);
    }
    void TearDown() override
    {
        background_settings().loadProgram = {};
        background_settings().whiteBoard = 0;
        set_board_line(0, 0, 0);
        set_view_file_name("");
        // The whitened copy's placement load sets the view size.
        view_size[0] = savedViewSize_[0];
        view_size[1] = savedViewSize_[1];
        view_image_width = savedViewSize_[2];
        view_image_height = savedViewSize_[3];
        RoadFixture::TearDown();
    }
    std::vector<std::string> loaded;
    std::array<int, 4> savedViewSize_{};
};

TEST_F(BackgroundProgramsTest, TheMeasurementRunsForTheDisplayEvenWhenSwitchedOff)
{
    set_view_file_name("abc.vew");
    EXPECT_EQ(handle_black_white_files(40, 30, 80, 60, 20, 0), -1) << "off";
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(handle_black_white_files(40, 30, 80, 60, 20, 1), 0);
    EXPECT_EQ(background_settings().whiteBoard.load(), 0) << "a bright ring, but switched off";
    // The display asks for the white program.
    EXPECT_EQ(loaded, (std::vector<std::string>{"abcw.plx"}));
}

TEST_F(BackgroundProgramsTest, AWhiteRingLoadsTheWhiteProgramAGreenOneTheGreen)
{
    background_settings().multiBackgrounds = 3;
    set_view_file_name("abc.vew");
    EXPECT_EQ(handle_black_white_files(40, 30, 80, 60, 20, 0), 0);
    EXPECT_EQ(background_settings().whiteBoard.load(), 3);
    EXPECT_EQ(loaded, (std::vector<std::string>{"abcw.plx"}));

    // abcw.vew is loaded and the ring is green (dark): back to abc.
    loaded.clear();
    set_view_file_name("abcw.vew");
    Fill(0, 0, kW, kH, 60);
    EXPECT_EQ(handle_black_white_files(40, 30, 80, 60, 20, 0), 0);
    EXPECT_EQ(background_settings().whiteBoard.load(), 0);
    EXPECT_EQ(loaded, (std::vector<std::string>{"abc"}));

    // The green program loaded and a green board: nothing to load.
    loaded.clear();
    set_view_file_name("abc.vew");
    handle_black(0);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(BackgroundProgramsTest, ProgramNamesPutTheWhiteLetterBeforeTheExtension)
{
    const BackgroundProgramNames green = background_program_names("board7.vew");
    EXPECT_EQ(green.green, "cad/board7.vew");
    EXPECT_EQ(green.white, "cad/board7w.plx");
    EXPECT_FALSE(green.whiteLoaded);
    const BackgroundProgramNames white = background_program_names("board7w");
    EXPECT_EQ(white.green, "cad/board7");
    EXPECT_EQ(white.white, "cad/board7w.plx");
    EXPECT_TRUE(white.whiteLoaded);
}

TEST_F(BackgroundProgramsTest, BoardLineOffsets)
{
    set_board_line(100, 200, 1);
    EXPECT_EQ(board_line_offset().x.load(), 100);
    EXPECT_EQ(scan_context().fiducials.settings.lineOffsetY, 200);
    // Mode 2 without an active rail keeps the offsets.
    set_board_line(300, 400, 2);
    EXPECT_EQ(board_line_offset().x.load(), 100);
    EXPECT_EQ(board_line_offset().y.load(), 200);
    EXPECT_EQ(selected_board_line(), 0);
    set_board_line(5, 6, -1);
    EXPECT_EQ(board_line_offset().x.load(), 100);
    set_board_line(5, 6, 7);
    EXPECT_EQ(board_line_offset().x.load(), 0);
    EXPECT_EQ(scan_context().fiducials.settings.lineOffsetX, 0);
}

} // namespace
