#pragma once
// The colour entry's pick list in the engine: picking a box's colour into
// the list and naming a box's colour from it. The engine program holds one
// installed for its life.

#include "engine/inspection/links/ColourPickLink.h"

struct ColourPickListForEngine final : ColourPickLink
{
    std::optional<int> TrainColourPickEntry(int cx, int cy, int w, int h) override;
    std::optional<int> NameBoxColour(int cx, int cy, int w, int h) override;
};
