#pragma once
// An 8-bit drawing compared with its golden image ("<name>.pgm.gz" in a
// folder of goldens); a differing drawing is written to the test's temporary
// folder for a look.

#include "support/images/Gunzipped.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kyv::testing
{

inline ::testing::AssertionResult MatchesGoldenImage(const std::vector<unsigned char>& pixels,
                                                     int width, int height,
                                                     const std::filesystem::path& folder,
                                                     const std::string& name)
{
    std::string image = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    image.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
    const std::filesystem::path golden = folder / (name + ".pgm.gz");
    if (Gunzipped(golden) == image)
        return ::testing::AssertionSuccess();
    const std::filesystem::path actual =
        std::filesystem::path(::testing::TempDir()) / (name + ".pgm");
    std::ofstream(actual, std::ios::binary) << image;
    return ::testing::AssertionFailure()
           << "the drawing differs from " << golden << "; it is in " << actual;
}

} // namespace kyv::testing
