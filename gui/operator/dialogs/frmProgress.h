#pragma once
// The copy progress window: which board's files are copied, and from
// where, while a board program's files are copied.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/Form.h"

#include <QLabel>

namespace gui
{

class frmProgress final : public Form
{
public:
    frmProgress();

    Panel3D* SSPanel1;
    QLabel* FileName;
    QLabel* FromTo;

protected:
    void Form_Load() override;
};

} // namespace gui
