#pragma once
// The login window: the gate from the operator level to the engineer level
// and, while it lies minimised, the switch between the two levels (restoring
// it is a request to change level; other windows request it by setting its
// state to normal). It is never closed by the user, only minimised.

#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/Form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace gui
{

class frmLogin final : public Form
{
public:
    frmLogin();

    QGroupBox* fraUser;
    QLabel* lblUserName;
    QComboBox* cboUserName;
    QLabel* lblPassword;
    QLineEdit* txtPassWord;
    QGroupBox* fraOkayCancel;
    QPushButton* cmdOkay;
    QPushButton* cmdCancel;
    PictureButton* cmdUserManager;

    void cmdOkay_Click();
    void CmdCancel_Click();
    void cmdUserManager_Click();
    void FillUserList();
    void ShowConsole();

protected:
    void Form_Load() override;
    void Form_Resize() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Enter anywhere in the window: the level-switch check, then Okay.
    void Form_KeyPress();
    // The password typed, wiped from the box.
    void ClearPassword();

    // The state and size the resize handling last acted on: the window
    // system may report one change more than once, and a repeat must not
    // put the load-time caption back over the level's caption.
    std::optional<WindowState> handledState_;
    QSize handledSize_;
    // The state last set by this program (or acted on as the user's).
    WindowState setState_ = WindowState::Normal;
};

} // namespace gui
