/*
 * Builds the wildcard patterns that find error images and takes the names of such files apart
 * again. The save mode bits steer both directions, so a change to the parts put into a pattern
 * must be matched where location_of_error_image skips them. The functions work on text alone and
 * touch no files.
 */
#include "engine/image/legacy/files/ErrorImageNames.h"

#include "platform/paths/Paths.h"

#include <cctype>
#include <cstdio>

namespace
{

std::string WithoutExtension(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

std::optional<std::string> current_error_image_pattern(const std::string& folder, int saveMode,
                                                       const std::string& barcode, int reportNumber,
                                                       const std::string& prefix,
                                                       const std::string& tail)
{
    const std::string start = folder + "\\" + prefix;
    // Tested before bit 2, so with both bits set the barcode alone goes into the pattern.
    if (saveMode & 8)
    {
        // The barcode comes from outside: it may only narrow the pattern.
        if (!kyv::paths::IsSafeName(barcode) || barcode.find_first_of("*?") != std::string::npos)
            return std::nullopt;
        return start + barcode + tail;
    }
    if (saveMode & 4)
    {
        char number[16];
        // Report number 7 gives "007_", the 4 characters that location_of_error_image skips for
        // this bit.
        std::snprintf(number, sizeof number, "%03d_", reportNumber);
        return start + number + tail;
    }
    return start + tail;
}

std::string location_of_error_image(const std::string& fileName, int saveMode,
                                    const std::string& barcode)
{
    std::string name = WithoutExtension(fileName);
    // With bit 3 and barcode 1234, "E_1234_R-12.pgm" skips 2 + 5 characters, leaving "R-12", which
    // becomes "R:12".
    std::size_t skip = !name.empty() && name[0] == 'E' ? 2 : 0;
    if (saveMode & 8)
        skip += barcode.size() + 1;
    if (saveMode & 4)
        skip += 4;
    // substr throws for a start beyond the end, so a name that is too short gives an empty
    // location.
    name = skip < name.size() ? name.substr(skip) : std::string();
    for (std::size_t i = 1; i <= 2 && i < name.size(); ++i)
        if (name[i] == '-')
            name[i] = ':';
    return name;
}

std::string tile_title_of_file(const std::string& fileName)
{
    const std::string name = WithoutExtension(fileName);
    // "E_1234567_R12.pgm" has its digit and "_" in the right places and gives "R12". Asking for
    // more than 10 characters keeps the title from being empty.
    if (name.size() > 10 && name[9] == '_' && std::isdigit(static_cast<unsigned char>(name[8])))
        return name.substr(10);
    return name;
}

std::string file_name_of_path(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string path_with_extension(std::string path, const char* extension)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    // A dot in a folder name is no extension: "img.d/tile" keeps its text and just gets the new
    // extension added.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        path.erase(dot);
    return path + extension;
}
