#pragma once
// The pass-through notice: the machine lets boards pass without inspection
// until Restore puts it back into normal inspection. The working window
// shows it on pass-through and unloads it at the next state change.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/Form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmPassthru final : public Form
{
public:
    frmPassthru();

    Panel3D* SSPanel1;
    QLabel* Label1;
    QFrame* Frame1;
    QPushButton* cmdrestore;

    void cmdrestore_Click();

protected:
    void Form_Load() override;
};

} // namespace gui
