#pragma once
// Shared by the CImage tests: a private drive folder per test, and views of
// a CImage as an OpenCV matrix.

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include "engine/image/CImage.h"

namespace imagetest
{

// Gives the test its own drives folder (with c:\img), removed afterwards.
class DriveTest : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(Native("img")); }

    std::filesystem::path Native(const std::string& relativeToC) const
    {
        return m_drives.DriveC() / relativeToC;
    }

    kyv::testing::TempDrives m_drives;
};

// The pixels of an 8-bit grey image (rows WidthStep apart), not copied.
inline cv::Mat View(const CImage& image)
{
    return cv::Mat(image.Height(), image.Width(), CV_8UC1, image.Data(),
                   static_cast<std::size_t>(image.WidthStep()));
}

// A grey CImage holding a copy of mat.
inline CImage FromMat(const cv::Mat& mat)
{
    CImage image;
    image.Create(mat.cols, mat.rows, IMAGE_GRAY_8U);
    mat.copyTo(View(image));
    return image;
}

} // namespace imagetest
