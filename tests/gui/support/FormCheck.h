#pragma once
// What a user sees of a window, checked as a person would look at it: every
// caption, label, button, group title, column header and toolbar caption is
// drawn whole inside its control and inside every control that holds it; no
// two texts cover each other; the window lies inside the screen the design
// assumes. Each finding names the window's controls by design name.

#include <QRect>
#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace guitest
{

// The screen the forms were designed for.
inline const QRect kDesignScreen(0, 0, 1280, 1024);

// Texts of the window (and of the windows it owns) that are cut or that
// cover another text.
std::vector<std::string> TextProblems(QWidget& window);

// Where the window leaves the design's screen (its frame included); empty
// when it lies inside.
std::vector<std::string> ScreenProblems(QWidget& window);

// The design name path of a control inside its window ("frmX/Frame1/Label2").
std::string ControlPath(const QWidget& control);

} // namespace guitest
