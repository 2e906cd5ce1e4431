#pragma once
// What the two fiducial-failure dialogs share: their frame, their text line
// and help button, their common captions and how a button is connected.

#include <QString>

#include <functional>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace gui
{

class Form;
class PictureButton;

inline constexpr int kWarningPicture = 73;
inline constexpr int kHelpPicture = 48;

// Window flags, size, the text line's font and the help button's place.
void SetUpFiducialDialog(Form& dialog, QLabel& text, PictureButton& help, int helpLeft,
                         int helpTop);
// The language font, the caption, the failure text, the help tool tip and
// picture, and the Retry button's caption and tool tip.
void SetFiducialTexts(Form& dialog, QLabel& text, PictureButton& help, QPushButton& retry);
// A click runs the handler inside the window's error boundary.
void Connect(Form& dialog, QAbstractButton* button, const char* procedure,
             std::function<void()> handler);

} // namespace gui
