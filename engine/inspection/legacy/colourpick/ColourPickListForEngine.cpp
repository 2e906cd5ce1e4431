/*
 * Passes the engine link's two colour pick calls to the box measuring functions, whose plain int
 * results become filled optionals, -1 included.
 */
#include "engine/inspection/legacy/colourpick/ColourPickListForEngine.h"

#include "engine/inspection/legacy/colourpick/ColourPickMeasure.h"

std::optional<int> ColourPickListForEngine::TrainColourPickEntry(int cx, int cy, int w, int h)
{
    return train_colour_pick_entry(cx, cy, w, h);
}

std::optional<int> ColourPickListForEngine::NameBoxColour(int cx, int cy, int w, int h)
{
    return name_box_colour(cx, cy, w, h);
}
