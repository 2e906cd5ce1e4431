#pragma once
// The operator's pick of one entry from a list the engine offers through its
// message pipe (the saved report sets of a board, each by its rep number).
// The window only shows the list and records the choice: nSelected is the
// 0-based row chosen, -1 when none was. It hides itself after an answer and
// stays loaded for the next question.

#include "gui/runtime/forms/Form.h"

#include <QListWidget>
#include <QPushButton>
#include <QStringList>

#include <cstdint>

namespace gui
{

class frmRepNumberSelect final : public Form
{
public:
    frmRepNumberSelect();

    QListWidget* List1;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    std::int16_t nSelected = -1;

    // Clears the list and adds the entries in order; no more than a 16-bit
    // answer can name.
    void Fill(const QStringList& entries);

    void OKButton_Click();
    void CancelButton_Click();

protected:
    void Form_Activate() override;
    void changeEvent(QEvent* event) override;

private:
    void Answer(int row);
};

} // namespace gui
