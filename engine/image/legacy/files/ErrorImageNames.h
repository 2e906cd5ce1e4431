#pragma once
// Names and patterns of the error images: "<folder>\<prefix>[<barcode>_ |
// <report number>_]<tail>", the location name inside a file name, and the
// title of a tile.

#include <optional>
#include <string>

// The pattern of the current board's error images: with mode bit 3 the
// barcode (nothing when it is not a plain name without wildcards), with bit
// 2 the report number ("%03d"), else all images of the prefix. The folder
// and the result are Windows-style ("img\E_1234*").
std::optional<std::string> current_error_image_pattern(const std::string& folder, int saveMode,
                                                       const std::string& barcode, int reportNumber,
                                                       const std::string& prefix,
                                                       const std::string& tail);
// The location named by an error image's file name: without extension,
// after "E_" (2 characters when the name starts with "E"), the barcode and
// "_" (mode bit 3) and the 4 characters of the report number (bit 2); a "-"
// in its second or third character becomes ":".
std::string location_of_error_image(const std::string& fileName, int saveMode,
                                    const std::string& barcode);
// A tile's title from its file name: without extension, from the 11th
// character when the 10th is "_" and the 9th a digit.
std::string tile_title_of_file(const std::string& fileName);
// The part of path after its last "/" (all of it without one).
std::string file_name_of_path(const std::string& path);
// The path with its extension (the part from the last "." of its file name)
// replaced by extension, or extension added when it has none.
std::string path_with_extension(std::string path, const char* extension);
