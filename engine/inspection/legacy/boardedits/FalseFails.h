#pragma once
// The operator's "false fail": a failed component declared good. Its result
// is logged and cleared as false (a whole component with an image of the
// failure in "img/FF_<type>_<barcode>_<name>.pgm" when those are kept); a
// split child clears its own result and, once no sibling fails, its
// parent's, or (outside application 9) the parent's and every sibling's.

#include <string>

void false_fail_device(int row, const std::string& text);
// The image name of a false fail: the barcode (or the report number while
// no barcode was read) made safe for a file name.
std::string false_fail_image_path(const std::string& type, const std::string& barcode,
                                  int reportNumber, const std::string& name);
