#pragma once
// Shared by the image-processing layer tests: headers over OpenCV matrices
// and random test images.

#include <memory>
#include <random>
#include <string>

#include <opencv2/core.hpp>

#include "platform/ipl/ImageHeader.h"

namespace kyv::ipl::testing
{

// A header that borrows the pixels of an 8-bit matrix (interleaved channels).
inline std::unique_ptr<ImageHeader> HeaderOver(cv::Mat& mat)
{
    HeaderSpec spec;
    spec.channels = mat.channels();
    spec.width = mat.cols;
    spec.height = mat.rows;
    spec.align = 4;
    auto header = CreateImageHeader(spec);
    header->imageData = mat.data;
    header->widthStep = static_cast<int>(mat.step);
    header->imageSize = static_cast<int>(mat.step * mat.rows);
    return header;
}

inline cv::Mat RandomImage(int rows, int cols, int type, unsigned seed)
{
    cv::Mat m(rows, cols, type);
    cv::RNG rng(seed);
    rng.fill(m, cv::RNG::UNIFORM, 0, 256);
    return m;
}

// Random image smoothed so neighbouring pixels differ little: interpolation
// differences stay within one grey level.
cv::Mat SmoothImage(int rows, int cols, int type, unsigned seed);

// Largest absolute difference and where it is, for failure messages.
struct Difference
{
    double max = 0;
    cv::Point at;
    std::string Describe() const;
};
Difference Compare(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask = cv::Mat());

} // namespace kyv::ipl::testing
