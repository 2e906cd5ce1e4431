#pragma once
// The pad row check's laser-line crossings over the engine's laser line
// table.

#include "engine/components/links/ComponentLinks.h"

class LaserChecksForComponents final : public PasteChecksLink
{
public:
    // The windows measured across the box's centre line for the side.
    std::optional<int> LaserLineCrossing(int x1, int y1, int x2, int y2, char side) override;
};
