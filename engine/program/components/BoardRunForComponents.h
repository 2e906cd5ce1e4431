#pragma once
// The board inspection run's profile and colour-plane tools as the component
// algorithms' pad-row code asks them: the colour profiles of a box, its
// segment profiles, the cut-back colour repainted, and a component inspected
// once more for the joint and colour training tools.

#include "engine/components/links/ComponentLinks.h"

class BoardRunForComponents final : public BoardRunLink
{
public:
    // The box's colour profiles measured; the first (the grey or red plane)
    // becomes the profile.
    bool ColourBoxProfile(int x1, int y1, int x2, int y2, int filter, int falling, bool horizontal,
                          int* profile, int len) override;
    void SegmentProfiles(int x1, int y1, int x2, int y2, int filter3, int filter2,
                         int falling) override;
    std::optional<int> RecolourBox(int x1, int y1, int x2, int y2) override;
    // The named component made current without moving the table, its
    // lights set, snapped and inspected.
    bool InspectComponentAgain(const std::string& name) override;

    // The skew corrections' SOIC end shift.
    bool SoicSkewShift(AlgResults& results, int cml, bool rowsHorizontal) override;
    // The results' board count, for the joint images' names.
    std::optional<int> BoardCount() override;
};
