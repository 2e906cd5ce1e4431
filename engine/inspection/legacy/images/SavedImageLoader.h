#pragma once
// Saved component images loaded again and inspected: the image is placed in
// the current image, its header gives the box, orientation, camera scales
// and (unless the original type is wanted) a temporary type rebuilt from the
// recorded parameters, and the inspection unit inspects the box as the
// component it names. The list inspection hands a gathered batch to the
// unit.

#include <string>

// 0 when the unit accepted the image; -1 on any failure, -8 when a grey
// image is too big for the image buffer.
int load_saved_component_image(const std::string& path, int mode, int ox, int oy);

// The gathered images inspected in one batch: 1, or 0 (the operator is
// told, the lists stay) when the loaded board lacks a component they name.
int inspect_listed_images();

// The temporary type of a loaded image.
inline constexpr const char* kLoadedImageType = "pa_0000x0000f000";
