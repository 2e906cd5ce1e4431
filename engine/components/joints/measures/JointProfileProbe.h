#pragma once
// The fillet of one joint box measured for the joint classifier: the fillet
// bounds along the joint, the fillet score of a window at the fillet's end
// and the fillet gradient (how steeply the lit width grows from the joint's
// end to the lead). Built on the stack for one call.

#include <array>

inline constexpr int kProbeProfileMaximum = 512;

struct JointProfileProbe
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int side = 0; // the joint's orientation: 0 left, 1 up, 2 right, 3 down
    int centreX = 0, centreY = 0, width = 0, height = 0;
    int k = 2;
    int filletStart = 0, filletEnd = 0, q1 = 0, q2 = 0;
    std::array<int, kProbeProfileMaximum> red{};
    std::array<int, kProbeProfileMaximum> second{};
    std::array<int, kProbeProfileMaximum> third{};

    // The gradient over the window at the fillet's end; 100 when the box is
    // too narrow for one.
    int FilletGradient(const unsigned char* image) const;
    // Sums of the lit pixels line by line along the joint over the window
    // (x0, y0)-(x1, y1), of at most 100 lines: the rise from the darkest
    // line at the joint's end to the brightest (smoothed) at the lead, over
    // their distance.
    int GradientOfSums(const unsigned char* image, int wx0, int wy0, int wx1, int wy1) const;
};

// The probe's record: words 0, 1, 5 and 6 are 1, word 2 the window's
// fillet score, word 4 the fillet gradient; word 3 is left alone.
using JointProbeRecord = std::array<int, 7>;

// Probes the joint box (x0, y0)-(x1, y1) on its side in image (the grey
// image; vram when null); 0.
int probe_joint_profile(int x0, int y0, int x1, int y1, int side, const unsigned char* image,
                        JointProbeRecord& record);
