/*
 * Moves a part's offsets to the other axis in place, keeping half the difference between its two
 * ends as skew.
 */
#include "engine/inspection/legacy/algorithms/ResultAxes.h"

void swap_box_axes(AlgResults& results)
{
    // All three are read first because the stores below overwrite them; 30, 10 and 5 become 15, -5
    // and 20.
    const int top = results[kResultEndOffset1];
    const int bottom = results[kResultEndOffset2];
    const int across = results[kResultAcrossOffset];
    results[kResultAcrossOffset] = (top + bottom) / 2;
    results[kResultEndOffset2] = across - (top - bottom) / 2;
    results[kResultEndOffset1] = across + (top - bottom) / 2;
}
