/*
 * Finds edges one after another, each search starting at the position the last found edge left.
 */
#include "engine/inspection/legacy/barcodes/EdgeWalk.h"

#include "engine/image/legacy/profiles/ProfilePeaks.h"

int EdgeWalk::Next(const EdgeFinder& finder)
{
    const int rest = length_ - position_;
    if (rest <= 0)
        return -1;
    const int* from = profile_ + position_;
    const int width = finder.peak ? find_peak_above(from, rest, halfWidth_, finder.threshold)
                                  : find_valley_below(from, rest, halfWidth_, finder.threshold);
    if (width >= rest * 100)
        return -1;
    // Rounds to the nearest sample: 249 moves 2, 250 moves 3, while the returned width keeps its
    // hundredths.
    position_ += (width + 50) / 100;
    return width;
}

bool EdgeWalk::Seek(const EdgeFinder& finder)
{
    position_ = 0;
    return Next(finder) >= 0;
}
