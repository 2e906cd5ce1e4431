#pragma once
// Marks the engine's current location as a false fail with a free comment.
// Save sends the comment as typed (an empty one too); Close tells the engine
// nothing.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gui
{

class frmFalseFail final : public Form
{
public:
    frmFalseFail();

    QLabel* Label1;
    QLineEdit* txtComment;
    QPushButton* cmdMarkAsFalseFail;
    QPushButton* cmdClose;

    void cmdMarkAsFalseFail_Click();
    void cmdClose_Click();

protected:
    void Form_Load() override;
};

} // namespace gui
