// Image operations on a box: the blob labelling against OpenCV's connected
// components, the local threshold image, run blanking and frame statistics.

#include "RoadFixture.h"

#include "engine/inspection/legacy/algorithms/BoxImageOps.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

// Checks box operations on grey images against answers found another way: OpenCV for blob
// labelling and erosion, a slow direct calculation for the local threshold, and small drawn shapes
// for the rest. The tests draw into image_ and pass either its data or vram, so the comparisons
// need vram to show the same pixels. Random images come from fixed seeds, which makes a failing
// round repeatable. Box corners are inclusive for labelling and the local threshold, but the
// erosion's x2 and y2 lie one past the box.
class BoxImageOps : public RoadFixture
{
};

namespace
{

using BoxKey = std::tuple<int, int, int, int>;

// One 8-connected random walk in each chosen 16 x 16 cell, a pixel of
// margin around it, so no two shapes touch and no box holds another.
void PlantWalks(std::vector<unsigned char>& image, int width, int height, std::mt19937& random)
{
    std::fill(image.begin(), image.end(), 10);
    // Cells that do not fit whole at the right or bottom edge are skipped, which keeps the walks
    // inside the image.
    for (int cy = 0; cy + 16 <= height; cy += 16)
        for (int cx = 0; cx + 16 <= width; cx += 16)
        {
            if (random() % 2 == 0)
                continue;
            int x = cx + 2 + static_cast<int>(random() % 12);
            int y = cy + 2 + static_cast<int>(random() % 12);
            const int steps = 1 + static_cast<int>(random() % 40);
            for (int s = 0; s < steps; ++s)
            {
                image[static_cast<std::size_t>(y * width + x)] = 200;
                // A step moves at most one pixel along x and y, so the walk stays 8-connected. The
                // clamp keeps it in columns 1 to 14 of its cell, which leaves two empty columns
                // (15 and the next cell's 0) between neighbours.
                x = std::clamp(x + static_cast<int>(random() % 3) - 1, cx + 1, cx + 14);
                y = std::clamp(y + static_cast<int>(random() % 3) - 1, cy + 1, cy + 14);
            }
        }
}

} // namespace

TEST_F(BoxImageOps, BrightBlobBoxesMatchOpenCvComponents)
{
    std::mt19937 random(7);
    // The buffer is not cleared between rounds, so a later call has to cope with whatever labels
    // the one before left in it.
    std::vector<unsigned char> labels(image_.size(), 0);
    for (int round = 0; round < 20; ++round)
    {
        PlantWalks(image_, kW, kH, random);
        // The same limit of 100 is passed to the labelling below. Pixels are only 10 or 200, so
        // the case of a pixel exactly at the limit is not exercised.
        const cv::Mat mask = cv::Mat(kH, kW, CV_8UC1, image_.data()) >= 100;
        cv::Mat cvLabels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(mask, cvLabels, stats, centroids, 8);
        std::set<BoxKey> expected;
        // OpenCV's component 0 is the background, so the blobs start at 1.
        for (int i = 1; i < n; ++i)
        {
            const int x = stats.at<int>(i, cv::CC_STAT_LEFT);
            const int y = stats.at<int>(i, cv::CC_STAT_TOP);
            // OpenCV gives a width, the labelling an inclusive corner: left 18 and width 5 end at
            // 18 + 5 - 1 = 22.
            expected.insert({x, y, x + stats.at<int>(i, cv::CC_STAT_WIDTH) - 1,
                             y + stats.at<int>(i, cv::CC_STAT_HEIGHT) - 1});
        }
        std::vector<BlobBox> boxes;
        const int found = label_bright_blobs(image_.data(), labels.data(), 0, 0, kW - 1, kH - 1, 0,
                                             0, 100, boxes);
        std::set<BoxKey> ours;
        for (const BlobBox& b : boxes)
            ours.insert({b.x1, b.y1, b.x2, b.y2});
        // The set ignores the order of the boxes but would also swallow duplicates, so the
        // returned number is compared separately.
        EXPECT_EQ(found, static_cast<int>(expected.size())) << round;
        EXPECT_EQ(ours, expected) << round;
    }
}

TEST_F(BoxImageOps, ARunJoiningTwoLabelsMergesTheirBoxes)
{
    std::fill(image_.begin(), image_.end(), 0);
    // Scanned from the top, the arms look like two blobs until row 14 links them. Fill leaves out
    // its end column and row, so the bar covers columns 10 to 20 and the merged box ends at (20,
    // 14).
    Fill(10, 10, 11, 14, 200); // left arm
    Fill(20, 10, 21, 14, 200); // right arm
    Fill(10, 14, 21, 15, 200); // the bar that joins them below
    std::vector<unsigned char> labels(image_.size(), 0);
    std::vector<BlobBox> boxes;
    EXPECT_EQ(
        label_bright_blobs(image_.data(), labels.data(), 0, 0, kW - 1, kH - 1, 0, 0, 100, boxes),
        1);
    EXPECT_EQ(std::tie(boxes[0].x1, boxes[0].y1, boxes[0].x2, boxes[0].y2),
              std::make_tuple(10, 10, 20, 14));
}

TEST_F(BoxImageOps, TooManyBlobsAreRefused)
{
    std::fill(image_.begin(), image_.end(), 0);
    // Pixels two apart do not touch even diagonally, so each one is a blob of its own. A label is
    // one byte and can tell no more than 256 values apart.
    for (int y = 2; y < kH - 2; y += 2)
        for (int x = 2; x < kW - 2; x += 2)
            image_[static_cast<std::size_t>(y * kW + x)] = 200;
    std::vector<unsigned char> labels(image_.size(), 0);
    std::vector<BlobBox> boxes;
    EXPECT_EQ(
        label_bright_blobs(image_.data(), labels.data(), 0, 0, kW - 1, kH - 1, 0, 0, 100, boxes),
        -1);
}

TEST_F(BoxImageOps, LocalThresholdKeepsPixelsBrighterThanTheirSurround)
{
    Fill(30, 30, 32, 32, 150); // a bright spot on grey 40
    std::vector<unsigned char> out(image_.size(), 7);
    // By the definition below, the box mean is 18080 / 441 = 40, so a pixel must exceed 40 + 20.
    // At (30, 30) the window gives 2120 / 36 = 58, and 150 passes both limits; the grey 40 at (25,
    // 25) does not.
    local_threshold_image(20, 20, 40, 40, vram, out.data(), 0, 0, 3, 3, 20);
    EXPECT_EQ(out[static_cast<std::size_t>(30 * kW + 30)], 150);
    EXPECT_EQ(out[static_cast<std::size_t>(25 * kW + 25)], 0);
    EXPECT_EQ(out[static_cast<std::size_t>(10 * kW + 10)], 7); // outside the box
}

namespace
{

// The local threshold image as defined, each window sum taken afresh: the
// oracle of the running sums.
std::vector<unsigned char> LocalThresholdByDefinition(const std::vector<unsigned char>& image,
                                                      int width, int x1, int y1, int x2, int y2,
                                                      int ox, int oy, int wx, int wy, int margin)
{
    std::vector<unsigned char> out(image.size(), 7);
    long long all = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            all += image[static_cast<std::size_t>(y * width + x)];
    const int g = static_cast<int>(all / ((x2 - x1 + 1) * (y2 - y1 + 1)));
    const auto column = [&](int x, int r0, int r1)
    {
        long long sum = 0;
        for (int r = r0; r <= r1; ++r)
            sum += image[static_cast<std::size_t>(r * width + x)];
        return sum;
    };
    for (int i = y1; i <= y2; ++i)
    {
        const int r0 = std::max(i - wy, y1);
        const int r1 = std::min(i + wy, y2);
        // The ring holds the first wx columns twice, then each later column
        // replaces the oldest entry.
        std::vector<long long> ring;
        for (int k = 0; k < wx; ++k)
        {
            // In a box narrower than the window the columns past its right edge count as 0.
            const long long sum = x1 + k <= x2 ? column(x1 + k, r0, r1) : 0;
            ring.push_back(sum);
            ring.push_back(sum);
        }
        std::size_t oldest = 0;
        // The divisor uses r1 - r0, one less than the rows summed: a flat 40 with wx = wy = 3
        // gives 7 * 6 * 40 / 36 = 46. The result must match local_threshold_image exactly, so this
        // cannot be changed on one side only. The minimum of 1 covers a box of a single row, where
        // r1 - r0 is 0.
        const long long divisor = std::max<long long>(static_cast<long long>(r1 - r0) * 2 * wx, 1);
        for (int x = x1; x <= x2; ++x)
        {
            long long total = 0;
            for (const long long v : ring)
                total += v;
            const int pixel = image[static_cast<std::size_t>(i * width + x)];
            const int tx = x + ox;
            const int ty = i + oy;
            // The offsets move only the target, so a shifted pixel can fall off the image and is
            // then dropped.
            if (tx >= 0 && ty >= 0 && tx < width && ty < static_cast<int>(image.size()) / width)
                out[static_cast<std::size_t>(ty * width + tx)] =
                    total / divisor < pixel && g + margin < pixel
                        ? static_cast<unsigned char>(pixel)
                        : 0;
            // Near the right edge no further column comes in, and the ring keeps its last sums.
            if (x + wx <= x2)
            {
                ring[oldest] = column(x + wx, r0, r1);
                oldest = (oldest + 1) % ring.size();
            }
        }
    }
    return out;
}

} // namespace

TEST_F(BoxImageOps, LocalThresholdRunningSumsMatchTheDefinition)
{
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round)
    {
        for (unsigned char& p : image_)
            p = static_cast<unsigned char>(random() % 256);
        const int x1 = static_cast<int>(random() % (kW - 1));
        const int y1 = static_cast<int>(random() % (kH - 1));
        // x2 may equal x1 or reach the last column, while the windows go up to 12. One-pixel
        // boxes, boxes smaller than the window and boxes at the image edge can therefore occur.
        const int x2 = x1 + static_cast<int>(random() % static_cast<unsigned>(kW - x1));
        const int y2 = y1 + static_cast<int>(random() % static_cast<unsigned>(kH - y1));
        const int wx = 1 + static_cast<int>(random() % 12);
        const int wy = 1 + static_cast<int>(random() % 12);
        const int margin = static_cast<int>(random() % 60) - 30;
        const int ox = static_cast<int>(random() % 7) - 3;
        const int oy = static_cast<int>(random() % 7) - 3;
        std::vector<unsigned char> out(image_.size(), 7);
        local_threshold_image(x1, y1, x2, y2, vram, out.data(), ox, oy, wx, wy, margin);
        const std::vector<unsigned char> expected =
            LocalThresholdByDefinition(image_, kW, x1, y1, x2, y2, ox, oy, wx, wy, margin);
        ASSERT_EQ(out, expected) << "box " << x1 << "," << y1 << "-" << x2 << "," << y2
                                 << " windows " << wx << " x " << wy;
    }
}

TEST_F(BoxImageOps, LongRunsAreBlankedAndFramesCounted)
{
    Fill(10, 10, 30, 11, 200); // a run of 20
    Fill(40, 10, 43, 11, 200); // a run of 3
    std::vector<unsigned char> buffer(image_.size(), 0);
    threshold_box_copy(vram, buffer.data(), 0, 0, 64, 20, 5, 5, 100, 1);
    // The run of 20 is overwritten with 1, the run of 3 keeps its 200, and grey below the limit of
    // 100 is copied as it is.
    EXPECT_EQ(buffer[static_cast<std::size_t>(10 * kW + 15)], 1);
    EXPECT_EQ(buffer[static_cast<std::size_t>(10 * kW + 41)], 200);
    EXPECT_EQ(buffer[static_cast<std::size_t>(5 * kW + 5)], 40);
    int mean = 0, sigma = 0;
    Fill(45, 45, 55, 55, 250); // the cross of the inner bands is left out
    EXPECT_EQ(hist_frame_region(40, 40, 59, 59, 45, 45, 54, 54, vram, &mean, &sigma), 40);
    multi_box_mean(10, 60, 4, 4, 50, 1, 3, 0, &mean, &sigma, 0, 0);
    EXPECT_EQ(mean, 40);
}

TEST_F(BoxImageOps, BoxErosionMatchesOpenCv)
{
    std::mt19937 random(11);
    for (unsigned char& p : image_)
        p = static_cast<unsigned char>(random() % 256);
    const cv::Mat source(kH, kW, CV_8UC1, image_.data());
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
    struct Case
    {
        int x1, y1, x2, y2, iterations;
    };
    // A box inside reads its neighbours outside; the whole image erodes
    // twice as OpenCV's two iterations do.
    for (const Case c : {Case{20, 10, 60, 50, 1}, Case{0, 0, 17, 9, 1}, Case{0, 0, kW, kH, 2}})
    {
        std::vector<unsigned char> out(image_.size(), 0);
        ASSERT_EQ(create_ipl_box_headers(out.data(), vram, c.x1, c.y1, c.x2, c.y2, c.iterations),
                  0);
        const cv::Rect box(c.x1, c.y1, c.x2 - c.x1, c.y2 - c.y1);
        cv::Mat expected;
        // source(box) is a view into the whole image, and OpenCV reads the real pixels around such
        // a view. BORDER_REPLICATE therefore acts only where the box meets the image edge, as at
        // (0, 0).
        cv::erode(source(box), expected, kernel, cv::Point(-1, -1), c.iterations,
                  cv::BORDER_REPLICATE);
        const cv::Mat ours(kH, kW, CV_8UC1, out.data());
        EXPECT_EQ(cv::countNonZero(ours(box) != expected), 0) << c.x1 << "," << c.y1;
        if (c.x1 > 0)
        {
            EXPECT_EQ(out[0], 0) << "outside the box stays";
        }
    }
    std::vector<unsigned char> out(image_.size(), 0);
    // A box one column past the image and a box of no width (x1 = x2 = 10) are both refused with
    // -1.
    EXPECT_EQ(create_ipl_box_headers(out.data(), vram, 10, 10, kW + 1, 20, 1), -1);
    EXPECT_EQ(create_ipl_box_headers(out.data(), vram, 10, 10, 10, 20, 1), -1);
}
