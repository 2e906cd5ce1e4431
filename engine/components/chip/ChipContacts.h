#pragma once
// The contact branch of the chip inspection: the ten edge measures along
// and across a chip with metal contacts, the grey of its four contact
// regions and of its two pad boxes, and the shape score they give. The
// frame is the chip's: "along" runs along its axis (image y at 0 and 180
// degrees, image x at 90 and 270), "across" the other way.

#include <array>

struct ChipContactMeasures
{
    // Hundredths of a pixel: M near body edge, N near contact, O far
    // contact, P far end, Q near contact side, R far contact side, S near
    // contact start, U far contact start, and the edges beyond the far and
    // the near end.
    int m = 0, n = 0, o = 0, p = 0, q = 0, r = 0, s = 0, u = 0, beyondFar = 0, beyondNear = 0;
    // Pixels: the box along and across, its centre, the chip centre along
    // (g) and its side across (h) estimated from the measures.
    int along1 = 0, along2 = 0, across1 = 0, across2 = 0, centreAlong = 0, centreAcross = 0;
    int g = 0, h = 0;
    // The box's top-left corner in the image (the figures are drawn left
    // of it).
    int boxX1 = 0, boxY1 = 0;
    std::array<int, 4> means{};
    std::array<int, 4> sigmas{};
    // Per pad box: grey levels 0-229 and 230-254 counted; none without pad
    // lengths.
    bool padsMeasured = false;
    std::array<std::array<int, 2>, 2> padCounts{};
};

// The chip's own lengths as the score reads them, along its axis.
struct ChipContactLimits
{
    int bodyAlong = 0;   // B
    int leadAlong = 0;   // contact length along the axis
    int minimumEnd = 0;  // lead pitch: the smallest end distance
    int minimumGrey = 0; // NUM_PINS north: the contacts' least brightness
};

// Measures the contacts in the box (x1, y1)-(x2, y2) at the orientation.
ChipContactMeasures measure_chip_contacts(int x1, int y1, int x2, int y2, int orientation);
// 100 when fewer than 2 points count against the chip's shape, else 0.
int chip_contact_shape_score(const ChipContactMeasures& m, const ChipContactLimits& limits);
