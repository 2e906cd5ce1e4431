#pragma once
// Whole PGM images of the newer code: written in one block, and read by
// mapping the file, either so that changes to the pixels reach the file or
// privately, for readers whose changes must never reach it. The header
// written is "P5 # <comment>\n<width>\n<height>\n255\n".

#include <string>

// Maps an existing file for reading and writing; false on any failure.
bool map_file_read_write(const std::string& path, unsigned char** view, unsigned char** end);
// Unmaps a view made by map_file_read_write; false for no (such) view.
bool unmap_file(unsigned char* view);
// Parses a mapped PGM header (either form the engine writes); false when the
// magic is wrong or the header or the pixels do not fit before end.
bool parse_pgm_header(const unsigned char* start, const unsigned char* end,
                      const unsigned char** pixels, int* width, int* height, std::string* comment);
// The writable pixels of a mapped PGM file; null on failure (reported on the
// standard output stream).
unsigned char* load_pgm_mapped(const std::string& path, int* width, int* height,
                               std::string* comment);
// As load_pgm_mapped, over a file opened only for reading (one that may not
// be written replays too): the pixels may be changed, but the changes stay in
// memory and the file is left as it is.
unsigned char* load_pgm_private(const std::string& path, int* width, int* height,
                                std::string* comment);
// Unmaps the view that holds the pixels (of either loader).
bool release_pgm_mapped(unsigned char* pixels);
// Writes width x height bytes as a PGM file; false when it cannot be written.
bool write_pgm_file(const std::string& path, const unsigned char* pixels, int width, int height,
                    const std::string& comment);
