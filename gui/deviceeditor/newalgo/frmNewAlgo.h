#pragma once
// The new-device-type window: a new device type made as a copy of the type
// it is based on, under a name that passes the naming rules (a known
// algorithm folder's key letters, no blank or control character, not in use
// in the library nor in the folder last listed by the training assistant).
// Opened afresh, modeless, by DeviceMod::NewDeviceType; it closes after a
// creation, after an invalid algorithm name and on Cancel.

#include "gui/runtime/forms/Form.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace gui
{

class Panel3D;

class frmNewAlgo final : public Form
{
public:
    frmNewAlgo();

    static constexpr int kNameLength = 22;

    QLineEdit* txtNewDeviceType;
    QLabel* lblRefdeviceType;
    Panel3D* PnlNewGraphic;
    QPushButton* cmdCreate;
    QPushButton* cmdCancel;
    QLabel* Label3;
    QLabel* Label2;
    QLabel* Label1;

    void cmdCreate_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    // The checks of the typed name in their order; false when one refused
    // it (its message shown, the window closed or left open as it says).
    bool NameAccepted(const QString& name);
    // The new type selected in the windows that list device types.
    static void ShowInOpenWindows(const QString& name);
};

} // namespace gui
