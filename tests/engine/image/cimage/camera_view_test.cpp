// Camera-view converter: its tables, the column transform file and the
// projection of height rows.

#include <gtest/gtest.h>

#include <fstream>

#include "ImageTestSupport.h"
#include "engine/image/CameraViewConverter.h"

using imagetest::DriveTest;

namespace
{

// Feeds small hand-made grey rows to a CCameraViewConverter and compares its tables and target
// pixels with values worked out by hand. Update builds the tables from a calibration, after which
// a test reads entries or calls ConvertImage on buffers it owns. Grey 9 marks a pixel without
// height, so targets start filled with 9 and a changed pixel shows a write. Tests using a
// transform file must write it before Update.
kyv::image::ImageCalibration Calibration(double greyToHeight, int width, bool transformX = false)
{
    return kyv::image::ImageCalibration{greyToHeight, 8.0, 1.0, width, transformX};
}

} // namespace

TEST(CameraView, BaseShiftFollowsGreyPerLine)
{
    CCameraViewConverter converter;
    EXPECT_FALSE(converter.IsBuilt());
    converter.Update(kyv::image::ImageCalibration{1.0, 8.0, 0.5, 64, false});
    ASSERT_TRUE(converter.IsBuilt());
    EXPECT_EQ(converter.BaseRowCount(), 31);
    EXPECT_DOUBLE_EQ(converter.BaseShift(), 15.5);
    EXPECT_EQ(converter.Columns(), 64);
    // Grey 100 moves by 100 / 8 * 0.5 = 6.25 rows, leaving 9.25. Adding 0.9999 before the cut
    // gives 10, while the downward offset is cut to 9.
    EXPECT_EQ(converter.RowOffsetUp(100), static_cast<int>(15.5 - 6.25 + 0.9999));
    EXPECT_EQ(converter.RowOffsetDown(100), static_cast<int>(15.5 - 6.25));
}

TEST(CameraView, MergeTables)
{
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 16)); // tolerance 5 grey levels
    EXPECT_EQ(converter.MergeSingle(9, 120), 120);
    // Two heights give their mean, 110.5, taken up to 111; an empty 9, as above, gives way to the
    // other grey.
    EXPECT_EQ(converter.MergeSingle(100, 121), 111);
    EXPECT_EQ(converter.MergeSingle(100, 5), 100);
    EXPECT_EQ(converter.MergePair(100, 104), 104);
    CCameraViewConverter strict;
    strict.Update(Calibration(2.0, 16)); // tolerance 2.5
    // The difference of 4 lies within the tolerance of 5 above and gives the second grey; here it
    // exceeds 2.5, so the first stays.
    EXPECT_EQ(strict.MergePair(100, 104), 100);
}

TEST(CameraView, MixTablesInterpolateAcrossOneScanLine)
{
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 16));
    // Equal greys mix to themselves; far apart rows (beyond 2 s) keep theirs.
    EXPECT_EQ(converter.FirstMix(100, 100), 100);
    EXPECT_EQ(converter.SecondMix(100, 100), 100);
    EXPECT_EQ(converter.FirstMix(250, 20), 250);
    EXPECT_EQ(converter.SecondMix(250, 20), 20);
}

TEST(CameraView, UniformRowsLandAtTheirShiftedRows)
{
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 4));
    std::vector<std::uint8_t> src(4 * 3, 100);
    for (bool reverse : {false, true})
    {
        std::vector<std::uint8_t> dst(4 * 30, 9);
        ASSERT_EQ(converter.ConvertImage(src.data(), 0, dst.data(), 4, 3, 30, 0, 600.0, reverse),
                  1);
        // up[100] = trunc(31 - 12.5 + 0.9999) = 19: source row i lands on 19 + i.
        for (int row = 0; row < 30; ++row)
        {
            // Three source rows fill only two target rows: row 21 stays at 9.
            const int expected = (row == 19 || row == 20) ? 100 : 9;
            for (int t = 0; t < 4; ++t)
            {
                ASSERT_EQ(dst[static_cast<std::size_t>(row) * 4 + t], expected)
                    << "row " << row << " reverse " << reverse;
            }
        }
    }
}

TEST(CameraView, EmptyRowsWriteNothing)
{
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 8));
    std::vector<std::uint8_t> src(8 * 5, 9);
    std::vector<std::uint8_t> dst(8 * 40, 9);
    ASSERT_EQ(converter.ConvertImage(src.data(), 0, dst.data(), 8, 5, 40, -3, 100.0, false), 1);
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 9), 8 * 40);
    // Eight columns from column 4 would end at 12, past the 8 in a source row, so the call is
    // refused with 0.
    EXPECT_EQ(converter.ConvertImage(src.data(), 4, dst.data(), 8, 5, 40, 0, 100.0, false), 0)
        << "columns beyond the source row";
}

TEST(CameraView, RowThresholdIsTheMeanOfTheDarkestFifth)
{
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 10));
    // 10 pixels: 2 at 20, 8 at 60 (and empties) -> darkest fifth = the two 20s.
    std::vector<std::uint8_t> rows = {20, 20, 60, 60, 60, 60, 60, 60, 60, 60,
                                      9,  9,  9,  9,  9,  9,  9,  9,  9,  9};
    // Only the 10 pixels that are not 9 count, so the fifth is 2 pixels; counting the empties
    // would make it 4 and pull the 9s into the mean.
    EXPECT_EQ(converter.RowThreshold(rows.data(), 10, 2), 20);
    std::vector<std::uint8_t> flat(10, 60);
    EXPECT_EQ(converter.RowThreshold(flat.data(), 10, 1), 0);
}

class CameraViewFile : public DriveTest
{
protected:
    void WriteTransform(int values, double scale)
    {
        std::filesystem::create_directories(Native("zqx/data"));
        // The local stream is flushed and closed on return, so a following Update finds the whole
        // text.
        std::ofstream file(Native("zqx/data/XTransformArray.txt"));
        for (int c = 0; c < values; ++c)
        {
            file << c * scale << (c % 5 == 4 ? "\n" : " ");
        }
    }
};

TEST_F(CameraViewFile, TransformFileIsReadWhenComplete)
{
    WriteTransform(20, 0.5);
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 20, true));
    ASSERT_EQ(converter.XTransform().size(), 20u);
    EXPECT_DOUBLE_EQ(converter.XTransform()[7], 3.5);
}

TEST_F(CameraViewFile, ShortOrBadTransformFileGivesIdentity)
{
    // One value fewer than the 20 columns discards the whole table: entry 7 reads 7, not the 3.5
    // written for it.
    WriteTransform(19, 0.5);
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 20, true));
    EXPECT_DOUBLE_EQ(converter.XTransform()[7], 7.0);

    // Column 10 is written as 20, past the last column 19, so even entry 7, written as a valid 14,
    // falls back to 7.
    WriteTransform(20, 2.0); // values beyond the last column stop the reading
    CCameraViewConverter wide;
    wide.Update(Calibration(1.0, 20, true));
    EXPECT_DOUBLE_EQ(wide.XTransform()[7], 7.0);
}

TEST_F(CameraViewFile, TransformMovesColumns)
{
    // Every source column moves to column / 2: pairs share a target column.
    WriteTransform(8, 0.5);
    CCameraViewConverter converter;
    converter.Update(Calibration(1.0, 8, true));
    std::vector<std::uint8_t> src(8 * 3, 9);
    src[8 + 5] = 100; // one height pixel in row 1, column 5 (moves to 2.5)
    std::vector<std::uint8_t> dst(8 * 40, 9);
    ASSERT_EQ(converter.ConvertImage(src.data(), 0, dst.data(), 8, 3, 40, 0, 600.0, false), 1);
    // Lone projection: row i + trunc(31 - 12.5 + 0.5) = 1 + 19 at column
    // round(2.5) = 3, written once although two pairs reach it.
    EXPECT_EQ(dst[20 * 8 + 3], 100);
    EXPECT_EQ(std::count(dst.begin(), dst.end(), 9), 8 * 40 - 1);
}
