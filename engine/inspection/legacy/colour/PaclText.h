#pragma once
// The text of a .pacl file: the colour tables written slot by slot and read
// back line by line. Reading bounds every table: rows beyond a slot's cells,
// numbers beyond a row, slots beyond the table and out-of-range levels are
// logged and left out, never written past.

#include "engine/inspection/legacy/colour/ColourLuts.h"

#include <string>
#include <string_view>
#include <vector>

// Mode 0 leaves out each row's trailing zero cells (at least one cell).
std::string pacl_text(const std::vector<ColourLut>& slots, int intCal, int mode);

struct PaclReadResult
{
    std::vector<ColourLut> slots;
    int trainingMode = -1;          // -1: no "Mode" line
    std::vector<std::string> notes; // what was left out
};

PaclReadResult read_pacl_text(std::string_view text);
