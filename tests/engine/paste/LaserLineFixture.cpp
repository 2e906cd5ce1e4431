/*
 * Builds the inputs of the laser-line tests: a configuration file written to disk and loaded back,
 * and a dark grey image in memory crossed by a bright line one row thick.
 */
#include "LaserLineFixture.h"

#include "platform/paths/Paths.h"

#include <cstddef>
#include <filesystem>
#include <fstream>

namespace lasertest
{

ConfigSectionPtr LaserConfig(const std::string& name, const std::string& calibrationSection)
{
    const std::string file = "c:\\laser\\" + name;
    const std::filesystem::path native = kyv::paths::ToNative(file);
    std::filesystem::create_directories(native.parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before Load
    // reads it.
    std::ofstream(native, std::ios::binary)
        << "<Config><InspectionUnit><Inspection><Calibration>" << calibrationSection
        << "</Calibration></Inspection></InspectionUnit></Config>";
    return XMLConfig::Load(file);
}

std::vector<unsigned char> StripImage(int width, int height, int left, int middle, int right,
                                      int peak)
{
    std::vector<unsigned char> image(static_cast<std::size_t>(width) * height, 0);
    const auto put = [&](int x, int row)
    {
        if (row >= 0)
            image[static_cast<std::size_t>(row) * width + x] = static_cast<unsigned char>(peak);
    };
    for (int x = 0; x < width; ++x)
    {
        if (x < 5)
            put(x, left);
        else if (x >= width - 7 && x < width - 2)
            put(x, right);
        else
            put(x, middle);
    }
    return image;
}

} // namespace lasertest
