/*
 * Connects the component colour measures to the shared colour tables. Learning depends on an
 * earlier check: LastCheckedBox() and LearnLastBox() use the last slot and box in the shared
 * state, and answer nothing or false while no slot is recorded. Methods that touch that state
 * directly hold its lock.
 */
#include "engine/program/components/ColourTablesForComponents.h"

#include "engine/inspection/legacy/colour/ColourLuts.h"

std::optional<int> ColourTablesForComponents::ColourPresenceCheck(int x1, int y1, int x2, int y2,
                                                                  const std::string& name,
                                                                  const std::string& type)
{
    return colour_presence_check(x1, y1, x2, y2, name, type);
}

std::optional<std::array<int, 4>> ColourTablesForComponents::LastCheckedBox()
{
    const auto held = lock_colour_luts();
    const ColourLutState& s = colour_luts();
    if (s.lastSlot < 0)
        return std::nullopt;
    return s.lastBox;
}

bool ColourTablesForComponents::LearnLastBox(int kind)
{
    // One lock covers reading the slot and box and learning from them, so another holder of the
    // lock cannot change either in between.
    const auto held = lock_colour_luts();
    const ColourLutState& s = colour_luts();
    if (s.lastSlot < 0)
        return false;
    const std::array<int, 4> b = s.lastBox;
    hist_col(b[0], b[1], b[2], b[3], kind, s.lastSlot);
    return true;
}

bool ColourTablesForComponents::SaveTables()
{
    // Zero counts as saved; only a negative result is a failure.
    return save_colour_presence_tables(0) >= 0;
}

std::optional<int> ColourTablesForComponents::TrainingMode()
{
    return colour_tables_training_mode();
}

void ColourTablesForComponents::SetTrainingMode(int mode)
{
    set_colour_tables_training_mode(mode);
}

void ColourTablesForComponents::SetUseColour(bool use)
{
    const auto held = lock_colour_luts();
    colour_luts().useColour = use ? 1 : 0;
}

void ColourTablesForComponents::ClearTables()
{
    clear_colour_luts();
}
