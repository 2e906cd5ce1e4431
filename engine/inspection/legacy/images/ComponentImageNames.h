#pragma once
// The names of the older road's saved images: component images (good and
// bad example sets, or ordinary names built by the naming pattern) and the
// error images the inspection unit's inspectors save in the folder Raw.
// Names that come from outside (components, types, boards, part numbers,
// shapes, barcodes) become one file-name part each: a separator, a drive
// colon or a control character becomes "_".

#include <string>

// One file-name part of an outside name.
std::string image_name_part(const std::string& text);

// The file name of a component image (the report number, the board name and
// the current part number and shape are the board's).
std::string make_component_image_name(const std::string& type, const std::string& name);

// The name of an inspection-unit error image of location `name`; lastBoard
// 1 names the board before a pending soft stop.
std::string make_raw_error_image_name(const std::string& name, int lastBoard);

// The current report-file number (0 while there is none).
int image_report_number();
