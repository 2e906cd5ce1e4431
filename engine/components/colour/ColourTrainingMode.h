#pragma once
// The colour training mode: 0 off, 1 trains the colour presence tables with
// good parts, 2 with absent or wrong parts, 3 inspects (and may train
// automatically). The mode is kept with the tables, whose own check and
// loading read and set it; without the tables it reads 0.

int get_colour_training_mode();
// Takes mode & 3; leaving mode 2 has the tables saved, so that what was
// trained as absence is kept.
void set_colour_training_mode(int mode);
// The mode + 1, through set_colour_training_mode.
void next_colour_training_mode();
