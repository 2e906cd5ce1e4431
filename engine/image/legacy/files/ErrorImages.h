#pragma once
// Error images of failed components (E_, or T_ for colour and two-image
// applications, FF_ for false fails) under img and img\Raw: their deletion,
// their display as tiles, screen images and the service snapshot.

#include <string>

// Settings from the older configuration ("I" and "Cr" keys).
struct ErrorImageSettings
{
    int saveMode = 0;        // bit 2: report number in names, bit 3: barcode, bit 4: BMP
    int maxSavedImages = 12; // tiles per page at most
    int deletionBits = 1;    // bit 0: delete old ones at start, bit 1: keep current ones
    int criteriaCheck = 0;   // skip images of locations that now pass
    std::string imageFolder = "img/Raw";
};
ErrorImageSettings& error_image_settings();

// Deletes img\E_*, img\Raw\E_* and the T_ images when deletion bit 0 is set.
void delete_old_error_images();
// Deletes the current board's error images (by barcode, report number or
// all), unless deletion bit 1 keeps them. A barcode that is not a plain name
// deletes nothing.
void delete_all_current_error_images();
