/*
 * Makes smooth test images and finds the largest pixel difference between two matrices, for tests
 * that allow a small tolerance.
 */
#include "IplTestSupport.h"

#include <sstream>

#include <opencv2/imgproc.hpp>

namespace kyv::ipl::testing
{

cv::Mat SmoothImage(int rows, int cols, int type, unsigned seed)
{
    cv::Mat noise = RandomImage(rows, cols, type, seed);
    cv::Mat smooth;
    cv::GaussianBlur(noise, smooth, cv::Size(0, 0), 4.0, 4.0, cv::BORDER_REFLECT);
    cv::normalize(smooth, smooth, 20, 235, cv::NORM_MINMAX);
    return smooth;
}

std::string Difference::Describe() const
{
    std::ostringstream out;
    out << "largest difference " << max << " at (" << at.x << ", " << at.y << ")";
    return out.str();
}

Difference Compare(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask)
{
    cv::Mat diff;
    cv::absdiff(a, b, diff);
    // minMaxLoc reports a position only for single-channel data, so channels become extra columns,
    // and the mask is widened to match below.
    diff = diff.reshape(1, diff.rows);
    cv::Mat m = mask;
    if (!m.empty() && a.channels() > 1)
    {
        // One mask value per channel of each pixel.
        cv::Mat wide;
        std::vector<cv::Mat> planes(static_cast<std::size_t>(a.channels()), mask);
        cv::merge(planes, wide);
        m = wide.reshape(1, wide.rows);
    }
    Difference d;
    cv::minMaxLoc(diff, nullptr, &d.max, nullptr, &d.at, m);
    // Turns the channel column back into a pixel column: with 3 channels, column 7 belongs to
    // pixel 2.
    d.at.x /= a.channels();
    return d;
}

} // namespace kyv::ipl::testing
