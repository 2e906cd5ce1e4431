#pragma once
// The table of stage drivers and the current one.

#include "engine/machineio/legacy/StageDriver.h"

// "dummy", "MEI", "u500", then a record with a null name.
extern xy_driver xy_drivers[];
// The selected driver; the dummy driver until another is selected.
extern xy_driver* cur_xy_driver;

// The record named exactly `name`, or null.
xy_driver* find_xy_driver(const char* name);
