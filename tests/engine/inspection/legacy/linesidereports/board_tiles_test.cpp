// Board tiles: the grid of a board exactly one tile wide, a run whose every
// move is refused, the converter's quality range and arguments (no shell),
// and a tile converted to JPEG that reads back at the tile's size.

#include "ReportsFixture.h"

#include "engine/inspection/legacy/lineside/BoardTiles.h"

#include "engine/image/legacy/files/PgmFiles.h"
#include "engine/paste/calibration/Scales.h"

#include <cmath>
#include <filesystem>

namespace
{

// Runs the tile code against a pretend table: the board's bounds and the outcome of each move come
// from members a test sets, and moves and errors are recorded.
class BoardTiles : public ReportsFixture
{
protected:
    // The base goes first, because it sets the view name BOARD.vew from which the tile files take
    // their names. Saving a tile writes a real image of kW by kH pixels, so tests can look for the
    // files.
    void SetUp() override
    {
        ReportsFixture::SetUp();
        BoardTileServices& s = board_tile_services();
        s.boardBounds = [this](int* x0, int* y0, int* x1, int* y1)
        {
            *x0 = bounds_[0];
            *y0 = bounds_[1];
            *x1 = bounds_[2];
            *y1 = bounds_[3];
            return 4;
        };
        s.moveTable = [this](int x, int y)
        {
            moves_.emplace_back(x, y);
            return moveStatus_;
        };
        s.postSystemError = [this](int error)
        {
            errors_.push_back(error);
            return true;
        };
        s.stopPending = [] { return false; };
        s.snapAndSave = [](int, const std::string& path)
        { return save_mono_image(path.c_str(), "", 0, 0, kW, kH, 0); };
        s.runProgram = Recorder();
        // Neighbouring tiles share 16 pixels, so a tile advances the grid by kW - 16 and kH - 16
        // pixels, here turned into whole microns for the board bounds.
        sizeX_ = static_cast<int>(std::lround(pixels_to_microns_x(kW - 16)));
        sizeY_ = static_cast<int>(std::lround(pixels_to_microns_y(kH - 16)));
    }

    // The services capture this, so they are put back before the fixture is torn down.
    void TearDown() override
    {
        reset_board_tile_services();
        ReportsFixture::TearDown();
    }

    int bounds_[4] = {0, 0, 0, 0};
    int moveStatus_ = 0;
    int sizeX_ = 0;
    int sizeY_ = 0;
    std::vector<std::pair<int, int>> moves_;
    std::vector<int> errors_;
};

// The width equals one tile step, which must not round up to a second column, while the height is
// one micron over a step and so needs a second row. That makes two positions with one move each;
// the primary and the secondary image are both taken there, which gives four files.
TEST_F(BoardTiles, ABoardExactlyOneTileWideGivesOneColumn)
{
    ASSERT_GT(sizeX_, 0);
    bounds_[0] = 1000;
    bounds_[1] = 2000;
    bounds_[2] = 1000 + sizeX_;
    bounds_[3] = 2000 + sizeY_ + 1;
    EXPECT_EQ(save_board_tiles(1, 0, 0), 4) << "two rows, primary and secondary";
    ASSERT_EQ(moves_.size(), 2u);
    EXPECT_EQ(moves_[1].first, moves_[0].first) << "one column";
    EXPECT_EQ(moves_[1].second - moves_[0].second, sizeY_);
    // The numbers in the name are the image set, the column and the row: the secondary image of
    // column 1, row 2.
    EXPECT_TRUE(std::filesystem::exists("tiles/BOARD_2_1_2.pgm"));
    const std::vector<std::string> h = LineOf("tiles/BOARD_1.tile", "h ");
    ASSERT_EQ(h.size(), 9u);
    // The mosaic is measured in steps without the shared 16 pixels, so its height is 2 * (kH - 16)
    // for the two rows.
    EXPECT_EQ(h[5], std::to_string(kW - 16)) << "mosaic width: one tile";
    EXPECT_EQ(h[6], std::to_string(2 * (kH - 16)));
    const std::vector<std::string> f = LineOf("tiles/BOARD_1.tile", "f tiles/BOARD_1_1_2.pgm");
    ASSERT_EQ(f.size(), 8u);
    EXPECT_EQ(f[7], std::to_string(kH - 16)) << "the second row's corner in the mosaic";
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(started_.empty()) << "no conversion asked for";
}

// The process moves to another folder before saving. The files must still land below the
// installation's root, while the names written in the index stay relative to it.
TEST_F(BoardTiles, TilesAndTheirIndexGoToTheInstallationsTilesFolderFromAnyWorkingFolder)
{
    const std::filesystem::path elsewhere = root_ / "cad";
    std::filesystem::current_path(elsewhere);
    bounds_[2] = sizeX_;
    bounds_[3] = sizeY_;
    EXPECT_EQ(save_board_tiles(0, 0, 0), 1);
    EXPECT_TRUE(std::filesystem::exists(root_ / "tiles" / "BOARD_1_1_1.pgm"));
    EXPECT_EQ(LineOf((root_ / "tiles" / "BOARD_1.tile").string(), "f tiles/BOARD_1_1_1.pgm").size(),
              8u);
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "tiles"));
}

// The board is 3 by 2 tiles, so six moves are tried even though the first already fails. Secondary
// images and conversion are both asked for, yet without a tile there is nothing to convert and no
// "f" line in the index.
TEST_F(BoardTiles, AllMovesRefusedSaveNothingAndPostTheErrorOnce)
{
    bounds_[2] = 3 * sizeX_;
    bounds_[3] = 2 * sizeY_;
    moveStatus_ = -2;
    EXPECT_EQ(save_board_tiles(1, 1, 1), 0);
    EXPECT_EQ(moves_.size(), 6u) << "every tile tried";
    EXPECT_EQ(errors_, std::vector<int>{8});
    EXPECT_TRUE(started_.empty());
    EXPECT_EQ(LineOf("tiles/BOARD_1.tile", "f ").size(), 0u);
}

// The quality is held within 15 to 75: 90 becomes 75, 5 becomes 15 and 50 stays. The output name
// is the input's with .pgm changed to .jpg.
TEST_F(BoardTiles, TheConverterQualityIsKeptInRangeAndStartedByArgumentList)
{
    const struct
    {
        int asked;
        const char* used;
    } cases[] = {{90, "75"}, {5, "15"}, {50, "50"}};
    for (const auto& c : cases)
    {
        started_.clear();
        jpeg_convert("tiles/t.pgm", c.asked);
        ASSERT_EQ(started_.size(), 1u);
        EXPECT_EQ(started_[0].program, "cjpeg");
        EXPECT_EQ(started_[0].arguments, (std::vector<std::string>{"-quality", c.used, "-outfile",
                                                                   "tiles/t.jpg", "tiles/t.pgm"}))
            << c.asked;
    }
    // The recorder answers for this name with a start error, which the conversion has to pass on
    // as -1.
    missing_ = "cjpeg";
    EXPECT_EQ(jpeg_convert("tiles/t.pgm", 50), -1) << "a converter that does not start";
}

// Needs cjpeg and jpegtopnm on the machine, since the recorder here hands its request on to the
// real program start after noting it.
TEST_F(BoardTiles, ATileConvertedToJpegReadsBackAtItsSize)
{
    bounds_[2] = sizeX_;
    bounds_[3] = sizeY_;
    runReally_ = true;
    ASSERT_EQ(save_board_tiles(0, 0, 1), 1);
    ASSERT_EQ(started_.size(), 1u);
    ASSERT_TRUE(std::filesystem::exists("tiles/BOARD_1_1_1.jpg")) << "is cjpeg installed?";
    kyv::process::SpawnRequest read;
    read.program = "jpegtopnm";
    read.arguments = {"tiles/BOARD_1_1_1.jpg"};
    // The decoded image comes back through standard output; messages of the decoder are kept apart
    // so they cannot mix with the header.
    read.output = kyv::process::Stream::Capture;
    read.errorOutput = kyv::process::Stream::Discard;
    read.timeout = std::chrono::milliseconds(30000);
    const kyv::process::RunResult result = kyv::process::RunProgram(read);
    ASSERT_TRUE(result.finished);
    ASSERT_EQ(result.exitCode, 0);
    // A PNM image begins with its magic number, then width and height, so words 1 and 2 are the
    // size. The first 20 bytes are enough for them, and the pixel bytes beyond are not needed.
    const std::vector<std::string> header = Words(result.output.substr(0, 20));
    ASSERT_GE(header.size(), 3u);
    EXPECT_EQ(header[1], std::to_string(kW));
    EXPECT_EQ(header[2], std::to_string(kH));
}

} // namespace
