#pragma once
// What the colour entry of the 2-D algorithms (type letter 'v') asks of the
// colour pick list: a box added to the list, and the colour name code of a
// box. Until the list's owner installs its link nothing is trained and no
// colour is named (each logged once): the entry then reports a colour error.

#include "engine/frame/links/LinkSlot.h"

#include <optional>

struct ColourPickLink
{
    virtual ~ColourPickLink() = default;
    // train_colour_pick_entry: the list's new entry count, -1 when full.
    virtual std::optional<int> TrainColourPickEntry(int cx, int cy, int w, int h);
    // name_box_colour: the colour code 0-5 of the box.
    virtual std::optional<int> NameBoxColour(int cx, int cy, int w, int h);
};

ColourPickLink& colour_pick_link();
LinkInstallation<ColourPickLink> install_colour_pick_link(ColourPickLink& link);
