// The rectification of raw 3-D scans: the merge tables, which rows a block
// converts, the X transform file, a converted scan against a golden image
// computed independently, and a deposit planted through the inverse mapping.

#include "engine/acquisition/rectify/ScanRectifier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

// 8 grey levels per row, half a micron per grey: a pixel moves 31 - g / 8 rows.
RectifierSettings SmallScan(int columns)
{
    RectifierSettings settings;
    settings.greysPerPixel = 8.0;
    settings.greyToHeight = 0.5;
    settings.lineRatio = 1.0;
    settings.micronsPerPixelX = 7.0;
    settings.columnCount = columns;
    return settings;
}

struct Scan
{
    Scan(int width, int lines, unsigned char fill) : pixels(std::size_t(width) * lines, fill)
    {
        image.buffer = pixels.data();
        image.width = width;
        image.lines = lines;
    }
    unsigned char& At(int row, int column)
    {
        return pixels[std::size_t(row) * image.width + column];
    }
    std::vector<unsigned char> pixels;
    ScanImage image;
};

TEST(ScanRectifier, MergeTablesAverageAndKeepNear)
{
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(SmallScan(64))); // near limit 5 / 0.5 = 10 grey levels
    EXPECT_EQ(rectifier.MergeAverageAt(9, 100), 100);
    EXPECT_EQ(rectifier.MergeAverageAt(100, 101), 101);
    EXPECT_EQ(rectifier.MergeAverageAt(100, 5), 100);
    EXPECT_EQ(rectifier.MergeNearAt(100, 110), 110);
    EXPECT_EQ(rectifier.MergeNearAt(100, 111), 100);
    EXPECT_EQ(rectifier.MergeNearAt(9, 200), 200);
}

TEST(ScanRectifier, UnusableFiguresLeaveTheTablesUnbuilt)
{
    ScanRectifier rectifier;
    RectifierSettings wide = SmallScan(ScanRectifier::kMaxColumns + 1);
    EXPECT_FALSE(rectifier.Update(wide));
    RectifierSettings flat = SmallScan(64);
    flat.greysPerPixel = 0;
    EXPECT_FALSE(rectifier.Update(flat));
    Scan raw(64, 10, 100);
    Scan out(64, 10, 0);
    EXPECT_FALSE(rectifier.ConvertBlock(raw.image, out.image, 0, 1000, 10, false));
}

// Grey 248 does not move (31 - 248 / 8 = 0), so a pair r, r + 1 writes rows r
// and r + 1 with 248: the rows a block touches show which pairs it converted.
TEST(ScanRectifier, BlocksConvertTheRowsThatHaveArrived)
{
    struct Case
    {
        int linesDone;
        int total;
        int first; // first row written with 248, -1 for none
        int last;
        bool filled; // the output was cleared to 9 first
    };
    const Case cases[] = {
        {0, 2500, 0, 999, true},         // rows 0..998 paired with the next
        {1000, 2500, 999, 1999, false},  // rows 999..1998
        {2000, 2500, 1999, 2499, false}, // the short last block: 1999..2498
        {2500, 2500, -1, -1, false},     // the final call does nothing
    };
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(SmallScan(64)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.linesDone);
        Scan raw(64, c.total, 248);
        Scan out(64, 3100, 0);
        ASSERT_TRUE(
            rectifier.ConvertBlock(raw.image, out.image, c.linesDone, 1000, c.total, false));
        for (int row = 0; row < 3100; ++row)
        {
            const bool written = c.first >= 0 && row >= c.first && row <= c.last;
            const int expected = written ? 248 : (c.filled && row < 3000 ? 9 : 0);
            ASSERT_EQ(out.At(row, 10), expected) << "row " << row;
        }
    }
}

TEST(ScanRectifier, NoDataInRowAWritesNothingAndInRowBASingle)
{
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(SmallScan(64)));
    // Row A empty: nothing lands anywhere (the last column is copied).
    Scan raw(64, 2, 200);
    for (int c = 0; c < 64; ++c)
        raw.At(0, c) = 5;
    Scan out(64, 40, 0);
    ASSERT_TRUE(rectifier.ConvertBlock(raw.image, out.image, 0, 1000, 2, false));
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 63; ++c)
            ASSERT_EQ(out.At(r, c), 9) << r << "," << c;
    // Row B empty: A alone lands 31 - 200 / 8 = 6 rows further.
    for (int c = 0; c < 64; ++c)
    {
        raw.At(0, c) = 200;
        raw.At(1, c) = 9;
    }
    ASSERT_TRUE(rectifier.ConvertBlock(raw.image, out.image, 0, 1000, 2, false));
    for (int r = 0; r < 40; ++r)
        EXPECT_EQ(out.At(r, 20), r == 6 ? 200 : 9) << r;
}

// Two rows land as a pair while the second lies less than 2 rows below the
// first: grey 248 in both rows lands them on rows 0 and 1; grey 240 in the
// second row moves it one row more, 2 rows below, and only the first is
// written.
TEST(ScanRectifier, APairIsWrittenOnlyWithinTwoRows)
{
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(SmallScan(64)));
    for (const auto& [secondGrey, paired] : {std::pair{248, true}, std::pair{240, false}})
    {
        Scan raw(64, 2, 248);
        for (int c = 0; c < 64; ++c)
            raw.At(1, c) = static_cast<unsigned char>(secondGrey);
        Scan out(64, 40, 0);
        ASSERT_TRUE(rectifier.ConvertBlock(raw.image, out.image, 0, 1000, 2, false));
        EXPECT_EQ(out.At(0, 20), 248) << secondGrey;
        EXPECT_EQ(out.At(1, 20) != 9, paired) << secondGrey;
        EXPECT_EQ(out.At(2, 20), 9) << secondGrey;
    }
}

TEST(ScanRectifier, ImagesBeyondTheScanAreRefused)
{
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(SmallScan(64)));
    Scan raw(64, 100, 100);
    Scan narrow(32, 100, 0);
    Scan out(64, 100, 0);
    EXPECT_FALSE(rectifier.ConvertBlock(raw.image, narrow.image, 0, 1000, 100, false));
    EXPECT_FALSE(rectifier.ConvertBlock(raw.image, out.image, 0, 1000, 101, false)); // rows missing
    EXPECT_FALSE(rectifier.ConvertBlock(raw.image, out.image, 200, 1000, 100, false)); // beyond T
    // A small output takes what fits and nothing beyond.
    Scan small(64, 5, 0);
    EXPECT_TRUE(rectifier.ConvertBlock(raw.image, small.image, 0, 1000, 100, false));
}

class XTransformFile : public ::testing::Test
{
protected:
    void Write(double lastValue)
    {
        std::ofstream file(path);
        for (int k = 0; k < 256; ++k)
            for (int j = 0; j < 64; ++j)
            {
                const bool last = k == 255 && j == 63;
                file << (k == 3 && j == 5 ? 7.25 : (last ? lastValue : j)) << ' ';
            }
    }
    RectifierSettings Settings() const
    {
        RectifierSettings settings = SmallScan(64);
        settings.transformX = true;
        settings.xTransformFile = path.string();
        return settings;
    }
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("xtransform_" + std::to_string(::getpid()) + ".txt");
    void TearDown() override { std::filesystem::remove(path); }
};

TEST_F(XTransformFile, AWholeFileIsTakenAsItStands)
{
    Write(63);
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(Settings()));
    EXPECT_DOUBLE_EQ(rectifier.XTransformAt(5, 3), 7.25);
    EXPECT_DOUBLE_EQ(rectifier.XTransformAt(40, 200), 40.0);
}

TEST_F(XTransformFile, AValueEqualToTheWidthGivesTheComputedTable)
{
    Write(64);
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(Settings()));
    // h = 32, Y = 0.5, P = 7 / 7 = 1, Z = 120000: column 0 moves right by
    // 31 x 200 x 0.5 / (120000 - 100), column 40 left by 8 x 200 x 0.5 / ...
    EXPECT_NEAR(rectifier.XTransformAt(0, 200), 3100.0 / 119900.0, 1e-12);
    EXPECT_NEAR(rectifier.XTransformAt(40, 200), 40 - 800.0 / 119900.0, 1e-12);
    EXPECT_NEAR(rectifier.XTransformAt(5, 3), 5 + 26 * 1.5 / (120000 - 1.5), 1e-12);
}

// A binary PGM: "P5", width, height, 255, one blank, the pixels.
std::vector<unsigned char> ReadPgm(const std::string& path, int& width, int& height)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    file >> magic >> width >> height >> maximum;
    file.get();
    std::vector<unsigned char> pixels(std::size_t(width) * height);
    file.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    if (magic != "P5" || maximum != 255 || !file)
        pixels.clear();
    return pixels;
}

TEST(ScanRectifier, ConvertedScanEqualsTheGoldenImage)
{
    // The raw scan and its rectification were computed by
    // golden/rectify_golden.py from the same formulas, independently.
    const std::string folder = ACQUISITION_GOLDEN_DIR;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> raw = ReadPgm(folder + "/rectify_raw.pgm", width, height);
    ASSERT_EQ(height, 60);
    std::vector<unsigned char> golden = ReadPgm(folder + "/rectify_converted.pgm", width, height);
    ASSERT_EQ(width, 64);
    const int total = 60;
    ASSERT_EQ(raw.size(), std::size_t(64) * total);
    ScanRectifier rectifier;
    RectifierSettings settings = SmallScan(64);
    settings.lineRatio = 1.5;
    ASSERT_TRUE(rectifier.Update(settings));
    Scan out(64, height, 0);
    ScanImage in{raw.data(), 64, total};
    // Two blocks of 40 rows: the seam between them must not show.
    ASSERT_TRUE(rectifier.ConvertBlock(in, out.image, 0, 40, total, false));
    ASSERT_TRUE(rectifier.ConvertBlock(in, out.image, 40, 40, total, false));
    ASSERT_TRUE(rectifier.ConvertBlock(in, out.image, total, 40, total, false));
    EXPECT_EQ(out.pixels, golden);
}

// A deposit planted in a raw scan through the inverse mapping, as the board
// synthesiser plants one, comes back where it was asked for.
TEST(ScanRectifier, ADepositPlantedThroughTheInverseLandsWithinOnePixel)
{
    RectifierSettings settings = SmallScan(256);
    settings.greyToHeight = 20; // a strong X transform
    settings.transformX = true; // no file: the computed table
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(settings));
    const int lines = 200;
    const int top = 100, left = 20, size = 10; // near the left edge, where X moves most
    // Each rectified pixel is put where the camera saw it, the surface
    // first and the deposit over it (it hides what lies behind it); raw
    // pixels that see neither stay empty.
    Scan raw(256, lines, 9);
    for (const bool depositPass : {false, true})
        for (int y = 0; y < lines; ++y)
            for (int x = 0; x < 256; ++x)
            {
                const bool deposit = y >= top && y < top + size && x >= left && x < left + size;
                if (deposit != depositPass)
                    continue;
                const int grey = deposit ? 160 : 60;
                const auto at = rectifier.RawPosition({double(y), double(x)}, grey);
                if (!at)
                    continue;
                const int r = int(std::lround(at->row));
                const int c = int(std::lround(at->column));
                if (r >= 0 && r < lines && c >= 0 && c < 256)
                    raw.At(r, c) = static_cast<unsigned char>(grey);
            }
    Scan out(256, lines + 40, 0);
    ASSERT_TRUE(rectifier.ConvertBlock(raw.image, out.image, 0, 1000, lines, false));
    double rows = 0, columns = 0;
    int count = 0, minRow = lines, maxRow = 0, minColumn = 256, maxColumn = 0;
    for (int y = 0; y < lines + 40; ++y)
        for (int x = 0; x < 255; ++x)
            if (out.At(y, x) > 110)
            {
                rows += y;
                columns += x;
                ++count;
                minRow = std::min(minRow, y);
                maxRow = std::max(maxRow, y);
                minColumn = std::min(minColumn, x);
                maxColumn = std::max(maxColumn, x);
            }
    ASSERT_GT(count, 0);
    EXPECT_NEAR(rows / count, top + (size - 1) / 2.0, 1.0);
    EXPECT_NEAR(columns / count, left + (size - 1) / 2.0, 1.0);
    EXPECT_NEAR(minRow, top, 1);
    EXPECT_NEAR(maxRow, top + size - 1, 1);
    EXPECT_NEAR(minColumn, left, 1);
    EXPECT_NEAR(maxColumn, left + size - 1, 1);
    // The forward mapping takes the planted position back.
    const auto at = rectifier.RawPosition({104.0, 24.0}, 160);
    ASSERT_TRUE(at);
    const ScanPosition back = rectifier.RectifiedPosition(*at, 160);
    EXPECT_NEAR(back.row, 104.0, 1e-9);
    EXPECT_NEAR(back.column, 24.0, 1e-9);
}

} // namespace

namespace
{

// A reverse swath mirrors row x to row T - 1 - x and reads only the rows of
// the blocks that have arrived (rows not yet arrived hold 248 here).
TEST(ScanRectifier, ReverseSwathsMirrorTheArrivedRows)
{
    ScanRectifier rectifier;
    ASSERT_TRUE(rectifier.Update(SmallScan(64)));
    const int total = 2500;
    Scan raw(64, total, 9);
    for (int r = 1000; r < total; ++r)
        for (int c = 0; c < 64; ++c)
            raw.At(r, c) = 248;
    for (int c = 0; c < 64; ++c)
        raw.At(10, c) = 248; // does not move: lands on row 2489
    Scan out(64, total, 0);
    ASSERT_TRUE(rectifier.ConvertBlock(raw.image, out.image, 0, 1000, total, true));
    for (int r = 0; r < total; ++r)
        ASSERT_EQ(out.At(r, 20), r == total - 1 - 10 ? 248 : 9) << r;
    // The next block reaches back one row, to pair row 999 with row 1000.
    ASSERT_TRUE(rectifier.ConvertBlock(raw.image, out.image, 1000, 1000, total, true));
    EXPECT_EQ(out.At(total - 1 - 1000, 20), 248);
    EXPECT_EQ(out.At(total - 1 - 1999, 20), 248);
    EXPECT_EQ(out.At(total - 1 - 2000, 20), 9);
    EXPECT_EQ(out.At(total - 1 - 999, 20), 9);
}

} // namespace
