#pragma once
// What the older 2-D paste, bright-box and lead-row algorithms ask of the
// component measures: the border trace of a bright blob and the
// solder-joint check. Their owners install it; until then no blob is traced
// and no joint judged (each logged once), which leaves the algorithm's own
// measures in place.

#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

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

struct OlderMeasuresLink
{
    virtual ~OlderMeasuresLink() = default;
    // The blob whose border passes (x, y) at the threshold in the image
    // (trace_blob_border); nothing when none is traced.
    virtual std::optional<TracedBlob> TraceBlobBorder(unsigned char* image, int x, int y, int value,
                                                      int step, int threshold);
    // One solder joint (inspect_joint): 0 when it fails.
    virtual std::optional<int> InspectJoint(const std::string& type, const std::string& name,
                                            const PasteBox& joint, int direction, int t1, int t2,
                                            int t3);
};

OlderMeasuresLink& older_measures_link();
LinkInstallation<OlderMeasuresLink> install_older_measures_link(OlderMeasuresLink& link);
