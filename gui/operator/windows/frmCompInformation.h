#pragma once
// The component image window: never shown, it keeps the path of the saved
// image of the location shown last and has the engine inspect that image
// again and show it in the display window.

#include "gui/runtime/forms/Form.h"

namespace gui
{

class frmCompInformation final : public Form
{
public:
    frmCompInformation();

    // Full path of the current component image; empty until the first.
    QString sCurrentImagePath;

    // Shows the stored image of a location; the passed-locations group
    // "Passed Components" is no location. iPassList is 0 at every call (a
    // pass-list image has no form of its own: the same path is used).
    void DisplayImage(const QString& sRefDes, int iPassList);
};

} // namespace gui
