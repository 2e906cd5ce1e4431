#pragma once
// What the loaders of saved component images share: the image file put into
// the current image with its header comment, and the camera scales of the
// image kept in force while it is handled.

#include "engine/inspection/legacy/images/SavedImageHeader.h"

#include "engine/paste/calibration/Scales.h"

#include <string>

struct LoadedImageFile
{
    int status = -1; // 0 loaded; -1 failed; -2 a grey image too big to place
    int width = 0;
    int height = 0;
    std::string comment; // the header comment, bounded
};

// Where an image goes without a position: a grey image at the loader's
// offsets (freeX, freeY), a colour image at the image centre. With both ox
// and oy given the image is placed there. The screen is cleared first
// unless a position is given or clearScreen is false.
struct ImagePlacement
{
    int ox = 0;
    int oy = 0;
    int freeX = -1;
    int freeY = -1;
    bool clearScreen = true;
};

// A name ending in ".pgm" through the grey loader, any other through the
// colour loader.
LoadedImageFile load_image_file(const std::string& path, const ImagePlacement& where);

// The camera scales of the image while it is handled; the machine's again
// afterwards.
class ScopedImageScales
{
public:
    explicit ScopedImageScales(const SavedImageHeader& h);
    ~ScopedImageScales();
    ScopedImageScales(const ScopedImageScales&) = delete;
    ScopedImageScales& operator=(const ScopedImageScales&) = delete;

private:
    ScalePair x_;
    ScalePair y_;
};
