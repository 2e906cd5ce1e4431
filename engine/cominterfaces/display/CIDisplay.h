#pragma once
// The IDisplay implementation object (interface place 3): so far only the
// GUI's start-up call. Further IDisplay methods add their bodies here.

#include "Veskor/IDisplayOperations.h"

class CIDisplay : public kyv::comobject::IDisplayOperations
{
public:
    using IDisplayOperations::IDisplayOperations;

    // The GUI names its console list box; console lines reach the GUI as
    // ConsoleLine events, so nothing more is done.
    int SetListBox(int listBox) override;
};
