// The image-pair operations over a box (the maximum through the shared image
// headers, the absolute difference) against OpenCV, and the result words an
// error mask clears.

#include "ComponentsFixture.h"

#include "engine/components/boxes/ImagePairs.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/inspection/legacy/algorithms/BoxImageOps.h"
#include "engine/inspection/legacy/algorithms/SharedIplHeaders.h"
#include "engine/inspection/legacy/views/SkipLists.h"

#include <opencv2/core.hpp>

#include <random>
#include <sstream>

namespace
{

// A width that is no multiple of 4: the planes' rows are exactly XS apart.
constexpr int kWidth = 157;
constexpr int kHeight = 61;

// Each test runs an operation on planes of random grey and compares the result, pixel by pixel,
// with what OpenCV computes from the same planes. The image headers and their maker are shared
// state outside the fixture, so what one test does to them can reach the next.
class ImagePairs : public ComponentsTest
{
protected:
    ImagePairs() : ComponentsTest(kWidth, kHeight) {}

    void SetUp() override
    {
        ComponentsTest::SetUp();
        // A fixed seed gives the same planes on each run, so a failure can be repeated.
        std::mt19937 random(7);
        for (auto* plane : {&red_, &green_, &blue_})
            for (auto& p : *plane)
                p = static_cast<unsigned char>(random() % 256);
    }
    void TearDown() override
    {
        // A test that installs its own maker may stop early on a failed ASSERT, before its own
        // reset; without this line later tests would be refused headers too.
        set_ipl_header_maker(nullptr);
        ComponentsTest::TearDown();
    }

    // Wraps the plane without copying it, so the Mat shows what the operation under test writes.
    // Clone it to keep the values of the moment.
    static cv::Mat Plane(std::vector<unsigned char>& plane)
    {
        return cv::Mat(kHeight, kWidth, CV_8U, plane.data(), kWidth);
    }
    // blue = max(red, green) over the region, the rest of blue as it was.
    cv::Mat ExpectedMax(const cv::Rect& region)
    {
        // A copy of blue as it is now, so this must be called before the operation that overwrites
        // blue.
        cv::Mat expected = Plane(blue_).clone();
        // A view into expected: its size and type already fit the result, so cv::max writes
        // through it into expected instead of allocating.
        cv::Mat inside = expected(region);
        cv::max(Plane(red_)(region), Plane(green_)(region), inside);
        return expected;
    }
    // The comparison gives a mask that is non-zero where the pixels differ, so 0 means the planes
    // are equal.
    static int Differences(const cv::Mat& a, const cv::Mat& b) { return cv::countNonZero(a != b); }
};

struct BoxCase
{
    int x0, y0, x1, y1;
    // The pixels expected to change. The second corner is exclusive: 10 to 50 is 40 columns. On
    // the right and at the bottom the cut leaves out the last column and row, so a box from 150
    // covers 150 to 155 of 157; yet a box wholly at the far corner still gets the one pixel (156,
    // 60).
    cv::Rect region;
};

// Inside the image, off two edges, reversed, of no width, on the far edges.
const BoxCase kBoxes[] = {
    {10, 5, 50, 30, {10, 5, 40, 25}},
    {-5, -3, 20, 10, {0, 0, 20, 10}},
    {150, 50, 170, 70, {150, 50, kWidth - 1 - 150, kHeight - 1 - 50}},
    {40, 30, 10, 5, {10, 5, 30, 25}},
    {20, 5, 20, 15, {20, 5, 1, 10}},
    {kWidth, kHeight, kWidth, kHeight, {kWidth - 1, kHeight - 1, 1, 1}},
};

TEST_F(ImagePairs, MaximumInsideTheBoxAndNothingOutside)
{
    ClearLogHistory();
    for (const BoxCase& c : kBoxes)
    {
        SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1);
        // Blue is refilled for each box: the reversed box lies within the first one, so the maxima
        // left there would make it pass even if nothing were written.
        std::mt19937 random(c.x0 + 1000);
        for (auto& p : blue_)
            p = static_cast<unsigned char>(random() % 256);
        const cv::Mat expected = ExpectedMax(c.region);
        ASSERT_EQ(set_ipl_roi_box(vram3, vram, vram2, c.x0, c.y0, c.x1, c.y1), 0);
        EXPECT_EQ(Differences(Plane(blue_), expected), 0);
        // The region stays set to the box for the next user of the headers.
        const kyv::ipl::Roi& roi = shared_ipl_headers().roi;
        EXPECT_EQ(cv::Rect(roi.xOffset, roi.yOffset, roi.width, roi.height), c.region);
    }
    // Through the headers, not the plain loop.
    std::ostringstream history;
    WriteLogHistory(history);
    // A refused header leaves a create_ipl_image_headers entry in the log, as the test with the
    // refusing maker shows, so its absence here tells that the headers were used.
    EXPECT_EQ(history.str().find("set_ipl_roi_box"), std::string::npos);
    EXPECT_EQ(history.str().find("create_ipl_image_headers"), std::string::npos);
}

TEST_F(ImagePairs, PixelPairsGiveTheirMaximum)
{
    const int pairs[][3] = {{200, 50, 200}, {50, 200, 200}, {0, 255, 255}, {255, 255, 255}};
    for (const auto& p : pairs)
    {
        // Index kWidth + 3 is row 1, column 3, the single pixel of the box (3, 1) to (4, 2).
        red_[kWidth + 3] = static_cast<unsigned char>(p[0]);
        green_[kWidth + 3] = static_cast<unsigned char>(p[1]);
        set_ipl_roi_box(vram3, vram, vram2, 3, 1, 4, 2);
        EXPECT_EQ(blue_[kWidth + 3], p[2]) << p[0] << " " << p[1];
        // The destination may be either source.
        set_ipl_roi_box(vram, vram, vram2, 3, 1, 4, 2);
        EXPECT_EQ(red_[kWidth + 3], p[2]);
        // The call before wrote the maximum over the source: with 50 and 200, red now holds 200
        // and must be 50 again for the next check to mean anything.
        red_[kWidth + 3] = static_cast<unsigned char>(p[0]);
        set_ipl_roi_box(vram2, vram, vram2, 3, 1, 4, 2);
        EXPECT_EQ(green_[kWidth + 3], p[2]);
    }
}

TEST_F(ImagePairs, TheBoxErosionUsesTheSameHeadersAndRegion)
{
    set_ipl_roi_box(vram3, vram, vram2, 10, 5, 50, 30);
    // The address is kept to show below that the second operation reuses this header and only
    // moves the region.
    const kyv::ipl::ImageHeader* a = shared_ipl_headers().a.get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->widthStep, kWidth);
    EXPECT_EQ(a->imageData, vram);
    ASSERT_EQ(create_ipl_box_headers(vram3, vram, 20, 10, 40, 20, 1), 0);
    EXPECT_EQ(shared_ipl_headers().a.get(), a);
    const kyv::ipl::Roi& roi = shared_ipl_headers().roi;
    EXPECT_EQ(cv::Rect(roi.xOffset, roi.yOffset, roi.width, roi.height), cv::Rect(20, 10, 20, 10));
}

TEST_F(ImagePairs, RefusedHeadersGiveTheSamePixelsByAPlainLoop)
{
    // Headers made before are dropped, so that the next use makes them.
    shared_ipl_headers() = SharedIplHeaders{};
    set_ipl_header_maker(
        [](const kyv::ipl::HeaderSpec&, kyv::ipl::Status* status)
        {
            // Both arms give a null header; the comma expression only serves to set the status
            // when the caller asked for one.
            return std::unique_ptr<kyv::ipl::ImageHeader>(
                status != nullptr ? (*status = kyv::ipl::Status::NoMemory, nullptr) : nullptr);
        });
    ClearLogHistory();
    for (const BoxCase& c : kBoxes)
    {
        const cv::Mat expected = ExpectedMax(c.region);
        // The call still returns 0: a refused header changes the path taken, not the result.
        ASSERT_EQ(set_ipl_roi_box(vram3, vram, vram2, c.x0, c.y0, c.x1, c.y1), 0);
        EXPECT_EQ(Differences(Plane(blue_), expected), 0);
    }
    std::ostringstream history;
    WriteLogHistory(history);
    EXPECT_NE(history.str().find("create_ipl_image_headers"), std::string::npos);
    // The box headers have no such fallback, so here the refusal reaches the caller.
    EXPECT_EQ(create_ipl_box_headers(vram3, vram, 20, 10, 40, 20, 1), -1);
    set_ipl_header_maker(nullptr);
    // With the maker reset the headers can be made again, which leaves them in place for later
    // tests.
    ASSERT_TRUE(create_ipl_image_headers());
}

TEST_F(ImagePairs, AbsoluteDifferenceOverTheBoxCutToTheImage)
{
    struct Case
    {
        int x0, y0, x1, y1;
        cv::Rect region;
    };
    // The cut differs from that of the maximum: the last column and row are included, and a
    // reversed box is empty instead of having its corners swapped.
    const Case cases[] = {
        {10, 5, 50, 30, {10, 5, 40, 25}},
        {140, 50, kWidth + 40, kHeight + 9, {140, 50, kWidth - 140, kHeight - 50}},
        {-8, -2, 4, 3, {0, 0, 4, 3}},
        {40, 30, 10, 5, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        // One constant value makes a write outside the region show up, and for the reversed box
        // the whole plane must stay 77.
        std::fill(blue_.begin(), blue_.end(), 77);
        cv::Mat expected = Plane(blue_).clone();
        if (!c.region.empty())
        {
            cv::Mat inside = expected(c.region);
            cv::absdiff(Plane(green_)(c.region), Plane(red_)(c.region), inside);
        }
        abs_diff_images(vram3, vram, vram2, c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Differences(Plane(blue_), expected), 0) << c.x0 << "," << c.y0;
    }
}

TEST(ResultMask, MasksClearTheirWords)
{
    struct Case
    {
        int mask;
        std::vector<int> cleared;
    };
    // The five bits of 0x2F clear five words, and 0x8 alone clears word 11; 0x10, 0x40 and 0x80
    // clear none.
    const Case cases[] = {{0x2F, {9, 11, 15, 17, 18}}, {0x10, {}}, {0x40 | 0x80, {}}, {0x8, {11}}};
    for (const Case& c : cases)
    {
        AlgResults r{};
        // A non-zero start value tells a cleared word from an untouched one, and the loop checks
        // every word, so one cleared by mistake fails too.
        r.fill(3);
        clear_results_by_mask(c.mask, r);
        for (int i = 0; i < kAlgResultCount; ++i)
            EXPECT_EQ(r[static_cast<std::size_t>(i)],
                      std::find(c.cleared.begin(), c.cleared.end(), i) != c.cleared.end() ? 0 : 3)
                << "mask " << c.mask << " word " << i;
    }
}

} // namespace
