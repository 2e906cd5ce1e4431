#pragma once
// The machine scales XML file: the camera's scale values of the scales file
// a second time (X and Y pairs, Z-axis pair, aspect, camera skew), read after
// the scales file at start-up, where its values win, and written by the
// automatic scale setting. Its name is the scales file's name followed by
// ".xml".

#include "engine/paste/calibration/PasteScales.h"

#include <string>

// Applies a machine scales document's text to values: only the values the
// text holds in full (a pair needs both of its elements); a value that is
// not above 0 (or a skew angle beyond a full turn) is ignored. False when
// the text is no well-formed XML (values unchanged).
bool ApplyMachineScalesText(const std::string& text, ScaleSet& values);
// The file's text for these values.
std::string MachineScalesText(const ScaleSet& values);

// Reads scaleFile + ".xml" into the scale state; a missing file is written
// from the current values, an unreadable one is left as it is (logged).
void ReadXmlScales(const std::string& scaleFile);
// Writes scaleFile + ".xml" from the scale state: true when written.
bool WriteXmlScales(const std::string& scaleFile);

// The older code's names: 0 on success, -1 when the name is refused (not a
// plain relative name) or the file cannot be written.
int load_machine_scales(const char* scaleFile);
int save_machine_scales(const char* scaleFile);
