#pragma once
// Acting on windows as a whole: switching sets of windows or controls on or
// off, finding a window by name or by the bits of its Tag, closing every
// window at the end, the hourglass pointer, and the text dump of a window.

#include <QObject>
#include <QString>

#include <initializer_list>

namespace gui
{
class Form;
}

namespace gui::FormMod
{

// Set Enabled (Visible) on each object in order; an object without the
// property raises error 438 (those before it are changed).
void DisableAll(std::initializer_list<QObject*> objects);
void EnableAll(std::initializer_list<QObject*> objects);
void ShowAll(std::initializer_list<QObject*> objects);
void HideAll(std::initializer_list<QObject*> objects);

// True when a loaded window has exactly this design name (case counts).
bool IsFormLoaded(const QString& name);

// Sets appClosing and closes every loaded window, frmTheKT4 last.
void UnloadAllForms();

// Writes "<window name>.text" in the current folder: the window's controls
// with their texts, captions, tool tips and types.
void GetText(const Form& window);

void ShowHourglass(Form& window);
void RestoreMousePointer(Form& window);

// `answerWhenFound` when a loaded window's numeric Tag shares a bit with
// mask, its negation otherwise.
bool IsTaggedFormLoaded(int mask, bool answerWhenFound);

} // namespace gui::FormMod
