#pragma once
// Calibrating the lighting on a grey card at the camera's current place:
// the engine calibrates the rings there and the results go into the
// lighting controller window, its owner.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmCalibrateOnLocation final : public Form
{
public:
    frmCalibrateOnLocation();

    QLabel* lblText;
    QPushButton* cmdCalibrate;
    QPushButton* CmdCancel;

    void cmdCalibrate_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
};

} // namespace gui
