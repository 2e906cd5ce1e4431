#pragma once
// Element widths along an edge profile: from the current position to the
// next peak above (or valley below) a threshold, as find_peak_above and
// find_valley_below see it (half-width 2 unless told).

struct EdgeFinder
{
    bool peak = true; // a peak above threshold, else a valley below it
    int threshold = 0;
};

class EdgeWalk
{
public:
    EdgeWalk(const int* profile, int length, int halfWidth = 2)
        : profile_(profile), length_(length), halfWidth_(halfWidth)
    {
    }

    // Width in hundredths of a sample to the next edge of the finder's kind;
    // the position moves to that edge (rounded to a whole sample). -1 when
    // the profile ends first (the position stays).
    int Next(const EdgeFinder& finder);
    // Moves to the first edge of the finder's kind; false when there is none.
    bool Seek(const EdgeFinder& finder);
    int Position() const { return position_; }
    bool Inside() const { return position_ < length_; }

private:
    const int* profile_;
    int length_;
    int halfWidth_;
    int position_ = 0;
};
