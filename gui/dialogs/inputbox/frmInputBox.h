#pragma once
// The window of the GUI's own input box: a word-wrapped prompt, one text
// field and the buttons OK (1) and Cancel (2). The user cannot close it
// without a button. Laid out by InputBox::InputBoxEx.

#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <memory>

namespace gui
{

class InputBox;

class frmInputBox final : public Form
{
public:
    frmInputBox();

    QLabel* lblPrompt;
    QLineEdit* txtInput;
    std::array<QPushButton*, 2> cmdButton{};

    // The input box told of the button that closed this one.
    void SetOwner(std::shared_ptr<InputBox> owner) { owner_ = std::move(owner); }
    // The id of the button that closed the box (1 OK, 2 Cancel); 0 before.
    int ButtonId() const { return buttonId_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    bool Form_QueryUnload(UnloadMode mode) override;

private:
    void cmdButton_Click(int index);

    std::shared_ptr<InputBox> owner_;
    int buttonId_ = 0;
    bool closedByButton_ = false;
};

} // namespace gui
