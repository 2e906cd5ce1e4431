#pragma once
// The header of a binary grey (P5) or colour (P6) image file as the single-
// file frame store reads it: the rest of the first line is ignored (the
// engine writes its comment there), then width, height and maximum value
// follow, separated by blanks or line ends ("#" comment lines between them
// are skipped), and one blank or line end ends the header. The pixel data
// must fill the rest of the file exactly.

#include <cstddef>
#include <optional>
#include <string>

namespace kyv::acquisition
{

struct FrameFileHeader
{
    int width = 0;
    int height = 0;
    std::size_t dataOffset = 0; // first pixel byte
};

// Nullopt, with the reason in `error`, for a wrong magic, a malformed or
// truncated header, a size that is not positive, or pixel data that does not
// fill the rest of the file exactly (width x height, x 3 for colour).
std::optional<FrameFileHeader> ParseFrameFileHeader(const unsigned char* data, std::size_t size,
                                                    bool colour, std::string& error);

} // namespace kyv::acquisition
