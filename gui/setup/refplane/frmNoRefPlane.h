#pragma once
// The decision the engine waits for when it finds no reference plane for a
// panel: go on with a chosen vendor, give the board up (engineering window)
// or call an engineer (operator screen), or train a new vendor.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/Form.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmNoRefPlane final : public Form
{
public:
    frmNoRefPlane();

    Panel3D* ErrorImage;
    QLabel* errorLabel;
    QLabel* lblVendorList;
    QComboBox* VendorList;
    QPushButton* cmdContinue;
    QPushButton* cmdGotoEngineer;
    QPushButton* cmdTrainBoard;

    void cmdContinue_Click();
    void cmdGotoEngineer_Click();
    void cmdTrainBoard_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
};

} // namespace gui
