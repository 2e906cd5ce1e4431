#pragma once
// The engine-wide configuration: the root section of the inspection-unit
// configuration file, set by the start-up step that loads the file (and again
// by the inspection unit after it saved settings into the file). Every
// subsystem reads its settings through copies of this pointer. The global
// information object of the frame hands these out as its own
// GetConfigPointer / SetConfigPointer.

#include "engine/frame/config/ConfigSection.h"

// A copy of the current root section; empty before the file was loaded.
ConfigSectionPtr GetConfigPointer();
// Replaces the root section (an empty pointer forgets it).
void SetConfigPointer(ConfigSectionPtr config);
