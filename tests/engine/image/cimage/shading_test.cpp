// Shading correction, region repair and smoothing.

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "engine/frame/log/Console.h"
#include "engine/image/Shading.h"
#include "engine/image/display/ImagePlanes.h"

namespace ipl = kyv::ipl;

namespace
{

// Collects what reaches the operator's message list.
class Lines : public MessageListSink
{
public:
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

// Creating the header reserves no pixels; AllocateImage does that and fills them with the given
// level.
std::unique_ptr<ipl::ImageHeader> Grey(int width, int height, int fill)
{
    ipl::HeaderSpec spec;
    spec.width = width;
    spec.height = height;
    auto h = ipl::CreateImageHeader(spec);
    ipl::AllocateImage(*h, static_cast<std::uint8_t>(fill));
    return h;
}

class ShadingTest : public ::testing::Test
{
protected:
    // The message list is global to the program, so TearDown takes it out again and later tests do
    // not write into it. Each test gets a new fixture object, and so an empty list of lines.
    void SetUp() override { SetMessageListBox(std::make_shared<CMessageListBox>(m_lines, 50)); }
    void TearDown() override { SetMessageListBox(nullptr); }
    std::shared_ptr<Lines> m_lines = std::make_shared<Lines>();
};

TEST_F(ShadingTest, WithoutReferenceNothingChanges)
{
    std::vector<unsigned char> plane(64 * 8, 100);
    // shade_roi gets a bare pointer, so the row length and the number of rows come from these
    // globals. They must describe plane before the call and keep these values after the test.
    image_pitch = 64;
    YS = 8;
    shade_roi(0, 0, 10, 5, plane.data(), 3);
    int row[4] = {10, 20, 30, 40};
    shade_row(0, 0, 4, row, 7);
    EXPECT_EQ(std::count(plane.begin(), plane.end(), 100), 64 * 8);
    EXPECT_EQ(row[3], 40);
    // One message for the region call and one for the row call.
    ASSERT_EQ(m_lines->lines.size(), 2u);
    EXPECT_EQ(m_lines->lines[0], "ERROR: CShading::ShadeROI. No white reference image ");
}

TEST_F(ShadingTest, ReferenceOnlyBrightens)
{
    CShading shading;
    auto reference = Grey(8, 2, 200);
    reference->imageData[1] = 0;   // counts as 255
    reference->imageData[2] = 100; // doubles
    reference->imageData[3] = 50;  // would exceed 255
    // Ownership of the reference passes to shading here, so its pixels have to be set before this
    // line.
    shading.SetWhiteReference(2, std::move(reference));
    auto image = Grey(8, 2, 100);
    image->roi = ipl::Roi{0, 0, 0, 8, 1};
    shading.ShadeROI(*image, 2);
    EXPECT_EQ(image->imageData[0], 127); // 100 * 255 / 200
    EXPECT_EQ(image->imageData[1], 100); // 100 * 255 / 255: not brighter
    EXPECT_EQ(image->imageData[2], 255);
    EXPECT_EQ(image->imageData[3], 255);
    EXPECT_EQ(image->imageData[image->widthStep], 100); // outside the region
    int row[3] = {100, 100, 100};
    // The row starts at column 1 of the reference, so its factors are 255 / 255, 255 / 100 and 255
    // / 50. The values are ints and are not cut at 255, unlike the image pixels above: 100 becomes
    // 510.
    shading.ShadeRow(row, 1, 0, 3, 2);
    EXPECT_EQ(row[0], 100);
    EXPECT_EQ(row[1], 255);
    EXPECT_EQ(row[2], 510);
    EXPECT_EQ(CShading::ReferenceIndex(7), 0);
    EXPECT_EQ(CShading::ReferenceIndex(4), 4);
}

TEST_F(ShadingTest, BadRegionIsRepairedOnce)
{
    auto image = Grey(10, 10, 0);
    // Only the negative width is wrong. It becomes 1 and the offset stays, so the second call
    // finds a valid region and adds no message.
    image->roi = ipl::Roi{0, 2, 3, -5, 4};
    validate_ipl_roi(*image);
    EXPECT_EQ(image->roi->width, 1);
    EXPECT_EQ(image->roi->xOffset, 2);
    ASSERT_EQ(m_lines->lines.size(), 1u);
    EXPECT_EQ(m_lines->lines[0], "ROI Error ");
    validate_ipl_roi(*image);
    EXPECT_EQ(m_lines->lines.size(), 1u);
    // An image without a region gets one as wide as itself.
    auto bare = Grey(6, 4, 0);
    validate_ipl_roi(*bare);
    EXPECT_EQ(bare->roi->width, 6);
}

TEST_F(ShadingTest, SmoothIsTwoSevenBoxBlursInsideTheInset)
{
    cv::Mat src(30, 32, CV_8UC1);
    cv::RNG(3).fill(src, cv::RNG::UNIFORM, 0, 256);
    std::vector<unsigned char> plane(src.data, src.data + src.total());
    image_pitch = 32;
    YS = 30;
    // Zero passes leave the plane as it was.
    shade_smooth(0, 0, 32, 30, plane.data(), 0);
    EXPECT_TRUE(std::equal(plane.begin(), plane.end(), src.data));
    shade_smooth(0, 0, 32, 30, plane.data(), 1);
    // A 7 x 7 box reaches three pixels to each side, so the inset leaves out three on each edge:
    // 32 - 6 = 26 and 30 - 6 = 24.
    const cv::Rect inset(3, 3, 26, 24);
    cv::Mat once = src.clone();
    cv::Mat twice = src.clone();
    // For a part of a larger matrix OpenCV reads the real pixels around that part, so the border
    // rule does not come into play and the source margin enters the blur.
    cv::blur(src(inset), once(inset), cv::Size(7, 7), cv::Point(3, 3), cv::BORDER_REPLICATE);
    // The second pass reads the work image, whose border keeps the source.
    cv::Mat work = src.clone();
    once(inset).copyTo(work(inset));
    cv::blur(work(inset), twice(inset), cv::Size(7, 7), cv::Point(3, 3), cv::BORDER_REPLICATE);
    const cv::Mat result(30, 32, CV_8UC1, plane.data());
    cv::Mat diff;
    cv::absdiff(result, twice, diff);
    double worst = 0;
    cv::minMaxLoc(diff, nullptr, &worst);
    EXPECT_LE(worst, 1);
    EXPECT_EQ(result.at<uchar>(0, 0), src.at<uchar>(0, 0));
}

} // namespace
