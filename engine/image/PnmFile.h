#pragma once
// Binary PNM files ("P5" grey, "P6" colour) of CImage. The header is written
// as "P5 #<comment>\n<width> <height>\n255 " followed by the pixels.
// File names are the engine's Windows-style paths.

#include <cstdint>
#include <string>
#include <vector>

class CImage;

struct PnmImageRecord
{
    int width = 0;
    int height = 0;
    int flags = 0; // CImage creation flags: depth 1 and IMAGE_GRAY or IMAGE_RGB
    std::string comment;
    std::vector<std::uint8_t> data; // rows packed; colour pixels as three bytes
};

// True when the file could be written.
bool write_pnm_image(const std::string& fileName, const PnmImageRecord& record);
// True when the file was read and its header accepted.
bool read_pnm_image(const std::string& fileName, PnmImageRecord& record);

// 0 on success, 1 when the file cannot be written.
int save_image_file(const CImage& image, const std::string& fileName, const std::string& comment);
int save_image_file_named(std::string fileName, const CImage& image, std::string comment);
// 0 on success, 1 on failure (the image is then left as it was).
int load_image_file(const std::string& fileName, CImage& image);
