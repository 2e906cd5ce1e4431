#pragma once
// Setting the grey card's location: the user jogs the camera onto the
// calibration plate and "Set" has the engine store the stage position and
// the conveyor width in the grey-card location file.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmSetGrayCardLocation final : public Form
{
public:
    frmSetGrayCardLocation();

    QLabel* lblText;
    QPushButton* cmdSet;
    QPushButton* CmdCancel;

    void cmdSet_Click();
    void CmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
};

} // namespace gui
