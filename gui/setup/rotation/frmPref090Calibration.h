#pragma once
// The rotation calibration page of the preference window: the rotation
// block alone, where Validate also wants every 0-degree report before the
// first 180-degree one. The page sits directly below the title panel.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/setup/rotation/RotationBlock.h"

namespace gui
{

class frmPref090Calibration final : public PreferencePage
{
public:
    explicit frmPref090Calibration(PreferencePageHost& host);

    QWidget* sspnlPAS;
    RotationBlock rotation;

protected:
    void Page_Load() override;
    void Page_Unload() override;
};

} // namespace gui
