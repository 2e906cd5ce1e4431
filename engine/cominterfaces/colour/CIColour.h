#pragma once
// The IColour implementation object (interface place 13): the colour
// categories the engineer trains by picking boxes of the three-colour image
// into the engine's 3-D colour tables, their display, the RGB/HSI switch and
// the saving of the tables machine-wide or as the open board's own.

#include "Veskor/IColourOperations.h"

#include <string>

class CIColour : public kyv::comobject::IColourOperations
{
public:
    using IColourOperations::IColourOperations;

    // do_colour of the engine.
    int IsColourEnabled(bool* Enabled) override;
    // "Paste", "CutBackPad", "Lead", "Substrate", "Body", "DarkBody".
    int GetCategories(kyv::com::Variant* categories) override;
    // Trains the category's class (1-6) from the box about the display
    // point, clipped to the image; nothing for another category or an
    // empty box. A pick the full sample store cannot take is told on the
    // console.
    int ColourPicker(int x, int y, int Width, int Height, int category, int imageMode) override;
    // Zeroes the tables and empties the sample store, then snaps and shows
    // the classes again.
    int ClearColour() override;
    int SaveColour() override;
    int LocalSaveColour() override;
    int RefreshColourMode() override;
    int RefreshImage() override;
    // The category's KyvColour (kyvRED for an unknown category).
    int GetColourForCategory(int category, int* Colour) override;
    int RedisplayColours(int Colour) override;
    // 0 RGB, 1 HSI (other values are taken as HSI).
    int SetRGBOrHSIMode(int mode) override;
    // "%d Points, %d Clashes"; empty before any pick.
    int GetTrainingStatus(std::string* status) override;
};
