#pragma once
// Shared by the CImage tests: a private drive folder per test, and views of
// a CImage as an OpenCV matrix.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include "engine/image/CImage.h"

namespace imagetest
{

// Gives the test its own KYV_DRIVES folder, removed afterwards.
class TempDrives : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kyv-image-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        std::filesystem::create_directories(m_root / "c" / "img");
        setenv("KYV_DRIVES", m_root.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path Native(const std::string& relativeToC) const
    {
        return m_root / "c" / relativeToC;
    }

    std::filesystem::path m_root;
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
