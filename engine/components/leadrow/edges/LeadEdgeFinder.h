#pragma once
// The lead-end edge finder of the lead-row measurement: the rising (up
// rows) or falling (down rows) edges of a lead's cross profile, with the
// joint window beyond the lead end cleared of edges.

struct LeadEdgeSearch
{
    bool up = false;
    int mode = 0; // the type's edge mode: 0 the strongest slope
    int edgeThreshold = 30;
    int edgeFlags = 0; // bit 0: the first (down) or last (up) edge
    bool horizontal = true;
    int x = 0, y = 0;    // the profile's start in the image
    int jointDepth = 0;  // pixels
    int jointOffset = 0; // pixels
};

struct LeadEdgeResult
{
    int contrast = 0;
    int e1 = 0, e2 = 0; // absolute edge coordinates
    int count = 0;      // edges left after the joint window
};

// The chosen edge's position x100 along the profile (smoothed in place;
// len clamped to 5..500); kEdgeNotFound when no edge stands at the chosen
// index.
int gme(int* profile, int len, const LeadEdgeSearch& search, LeadEdgeResult& result);
