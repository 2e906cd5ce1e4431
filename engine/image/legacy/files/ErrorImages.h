#pragma once
// Error images of failed components (E_, or T_ for colour and two-image
// applications, FF_ for false fails) under img and img\Raw: their deletion,
// their display as tiles, screen images and the service snapshot.

#include "engine/frame/legacy/config/OlderConfig.h"

// The settings (ErrorImageSettings, error_image_settings()) are the older
// configuration's ("I" and "Cr" keys), in engine/frame/legacy/config/OlderConfig.h.

// Deletes img\E_*, img\Raw\E_* and the T_ images when deletion bit 0 is set.
void delete_old_error_images();
// Deletes the current board's error images (by barcode, report number or
// all), unless deletion bit 1 keeps them. A barcode that is not a plain name
// deletes nothing.
void delete_all_current_error_images();
