#pragma once
// Controls the dialogs of a production run share: a text line, a picture
// panel, a separator and the buttons, placed in twips.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class RuntimeError;

QLabel* DialogLabel(QWidget* parent, const char* name, int left, int top, int width, int height);
QPushButton* DialogButton(QWidget* parent, const char* name, int left, int top, int width,
                          int height);
// A 3-D panel showing a program picture (nothing when the program has none).
Panel3D* PicturePanel(QWidget* parent, const char* name, int picture, int left, int top, int width,
                      int height);
QFrame* Separator(QWidget* parent, const char* name, int left, int top, int width, int height);
// A plain box: the label, a carriage return and the error's description.
void ShowErrorBox(const QString& label, const QString& description);
// The "Application Error" box of a procedure that traps its errors: the
// number after numberLabel, who generated it, the description in capitals,
// the warning icon and the error's help.
void ShowApplicationError(const RuntimeError& error, const QString& numberLabel,
                          const QString& generatedBy);

} // namespace gui
