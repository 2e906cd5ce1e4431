#pragma once
// The XY calibration file page of the preference window: one button that
// loads another 2-D XY calibration file into the running engine. The file
// is chosen in the open-file dialog (inside the machine's drives) and
// loaded only after the user confirms it; nothing can be loaded while the
// engine has no calibration file at all.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"

#include <QPushButton>

namespace gui
{

class frmPrefCalibrate final : public PreferencePage
{
public:
    explicit frmPrefCalibrate(PreferencePageHost& host);

    Panel3D* pnlCalibrate;
    QPushButton* cmdLoadCalibrationFile;

    void cmdLoadCalibrationFile_Click();

protected:
    void Page_Load() override;

private:
    void LoadCalibrationFile();
};

} // namespace gui
