/*
 * Builds a window of four stacked labels and fills them through LoadText. The constructor creates
 * the labels empty and sets a fixed English title; Form_Load then replaces the texts by number, so
 * a text that is not found leaves its label empty or the English title in place.
 */
#include "gui/dialogs/forms/frmMessage.h"

#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"

namespace gui
{

namespace
{

// The window is the label's parent, so Qt deletes the label with it and the raw pointers need no
// delete.
QLabel* NewLabel(QWidget* window, const char* name, int top, int height)
{
    auto* label = new QLabel(window);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setFont(WindowsFont(QStringLiteral("MS Sans Serif"), 9.75));
    PlaceTwips(*label, 0, top, 4095, height);
    return label;
}

void SetText(QLabel& label, int id)
{
    if (const auto text = LoadText(id))
        label.setText(*text);
}

} // namespace

frmMessage::frmMessage()
    : Form("frmMessage"), lblArrowkeys(NewLabel(this, "lblArrowkeys", 120, 615)),
      lblShiftup(NewLabel(this, "lblShiftup", 720, 495)),
      lblshiftdown(NewLabel(this, "lblshiftdown", 1320, 615)),
      lblEnter(NewLabel(this, "lblEnter", 2040, 495))
{
    setWindowTitle(QStringLiteral("Instructions to Move a Deposit"));
    SizeTwips(*this, 4140, 2610);
    SetControlBox(false);
}

void frmMessage::Form_Load()
{
    SetText(*lblArrowkeys, 1747);
    SetText(*lblShiftup, 1748);
    SetText(*lblshiftdown, 1749);
    SetText(*lblEnter, 1750);
    if (const auto caption = LoadText(1746))
        setWindowTitle(*caption);
}

} // namespace gui
