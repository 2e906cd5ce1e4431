#pragma once
// The emergency-stop dialog: the engine is in emergency stop, and why. The
// Okay button reacts to the release of any mouse button (Enter and Space do
// nothing): it asks the engine to clear the alarm and stays disabled for
// 5 s. The state change that follows removes the dialog; it never unloads
// itself.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace gui
{

class frmEmStopDialog final : public Form
{
public:
    frmEmStopDialog();

    Panel3D* EmPanel;
    QLabel* Label2;
    QLabel* lbCause;
    QLabel* Label1;
    Panel3D* pnlPicture;
    QFrame* Frame1;
    PictureButton* cmdEmStopHelp;
    QPushButton* cmdEmStopOkay;
    std::unique_ptr<GuiTimer> timerDelay;

    void SetCause(int cause);
    void SetFullScreen();
    void cmdEmStopOkay_MouseUp();
    void timerDelay_Timer();
    void cmdEmStopHelp_Click();

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace gui
