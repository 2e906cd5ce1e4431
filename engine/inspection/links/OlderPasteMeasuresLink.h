#pragma once
// What the older 2-D paste and lead-row algorithms ask of the component
// measures: the bridge count in a box, the border trace of a bright blob and
// the paste-colour pixels of a colour view. The component measures install
// it; until then no bridge is counted, no blob is traced and no colour pixel
// is found (each logged once), which leaves the plain pixel count in place.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct PasteBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A traced blob: its area in pixels, its hole figure, its bounding box and
// its centre in tenths of a pixel.
struct TracedBlob
{
    int area = 0;
    int holes = 0;
    PasteBox bounds;
    int cx10 = 0, cy10 = 0;
};

struct OlderPasteMeasuresLink
{
    virtual ~OlderPasteMeasuresLink() = default;
    // The bridges counted in the box at the threshold (soic_bridge_check).
    virtual std::optional<int> SoicBridgeCheck(const PasteBox& box, int threshold, int a, int b,
                                               int direction);
    // The blob whose border passes (x, y) at the threshold in the image
    // (trace_blob_border); nothing when none is traced.
    virtual std::optional<TracedBlob> TraceBlobBorder(unsigned char* image, int x, int y,
                                                      int value, int step, int threshold);
    // Marks the paste-colour pixels of the box with 200 in the scratch plane
    // (mark_paste_colour_pixels); their number.
    virtual std::optional<int> MarkPasteColourPixels(const PasteBox& box);
};

OlderPasteMeasuresLink& older_paste_measures_link();
LinkInstallation<OlderPasteMeasuresLink>
install_older_paste_measures_link(OlderPasteMeasuresLink& link);
