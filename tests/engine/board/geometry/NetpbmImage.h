#pragma once
// Synthetic grey images made by the netpbm tools: a shell pipeline that
// writes one binary PGM (P5, maxval 255) to its standard output.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace geometry_test
{

struct GreyImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

inline GreyImage Netpbm(const std::string& pipeline)
{
    GreyImage image;
    std::FILE* pipe = ::popen(pipeline.c_str(), "r");
    if (pipe == nullptr)
    {
        ADD_FAILURE() << "cannot run " << pipeline;
        return image;
    }
    int maxval = 0;
    if (std::fscanf(pipe, "P5 %d %d %d", &image.width, &image.height, &maxval) != 3 ||
        maxval != 255 || std::fgetc(pipe) == EOF)
    {
        ADD_FAILURE() << "no 8-bit PGM from " << pipeline;
        ::pclose(pipe);
        return image;
    }
    image.pixels.resize(std::size_t(image.width) * image.height);
    const std::size_t read = std::fread(image.pixels.data(), 1, image.pixels.size(), pipe);
    EXPECT_EQ(read, image.pixels.size()) << pipeline;
    EXPECT_EQ(::pclose(pipe), 0) << pipeline;
    return image;
}

// "pgmmake" of a grey level 0-255.
inline std::string Plain(int grey, int width, int height)
{
    return "pgmmake -maxval=255 " + std::to_string(grey / 255.0) + " " + std::to_string(width) +
           " " + std::to_string(height);
}

// The `box` image pasted at (x, y) into the `base` image (both pipelines);
// the base goes through a file in `folder`.
inline std::string Pasted(const std::string& box, int x, int y, const std::string& base,
                          const std::string& folder)
{
    const std::string file = folder + "/base.pgm";
    return base + " > " + file + " && " + box + " | pnmpaste - " + std::to_string(x) + " " +
           std::to_string(y) + " " + file;
}

} // namespace geometry_test
