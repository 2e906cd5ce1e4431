#pragma once
// The instructions of the engineer window's part-mover mode ("Instructions to
// Move a Deposit"): four labels, no window menu, no buttons.

#include "gui/runtime/forms/Form.h"

#include <QLabel>

namespace gui
{

class frmMessage final : public Form
{
public:
    frmMessage();

    QLabel* lblArrowkeys;
    QLabel* lblShiftup;
    QLabel* lblshiftdown;
    QLabel* lblEnter;

protected:
    void Form_Load() override;
};

} // namespace gui
