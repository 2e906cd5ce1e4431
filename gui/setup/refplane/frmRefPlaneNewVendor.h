#pragma once
// The reference-plane page's dialog for a new vendor: takes its name and
// starts manual bare-board training for it. Modeless without an owner, it
// keeps the preference window (and so its tree) disabled while it is open.

#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace gui
{

class frmRefPlaneNewVendor final : public Form
{
public:
    explicit frmRefPlaneNewVendor(QWidget& preferenceWindow);

    QGroupBox* newVendorFrame;
    QLabel* newVendorLabel1;
    QLabel* newVendorLabel2;
    TextBox* VendorNameEditBox;
    QPushButton* trainBareBoardButton;
    QPushButton* cancelButton;

    void VendorNameEditBox_Change();
    void trainBareBoardButton_Click();
    void cancelButton_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    QPointer<QWidget> preferenceWindow_;
};

} // namespace gui
