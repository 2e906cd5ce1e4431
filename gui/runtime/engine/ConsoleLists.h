#pragma once
// Where the engine's console lines go. A window handle means nothing to the
// engine in another process: the GUI gives the engine a token for a list box
// (IKT4::InitialiseKT4, IDisplay::SetListBox) and keeps which list that
// token names; the lines the engine sends then go to that list. Token 0
// names none, and the lines are dropped.

#include <QListWidget>

#include <cstdint>

namespace gui::ConsoleLists
{

// The token of a list box (non-zero, the same for the list's life).
std::int32_t TokenOf(QListWidget* list);
// Makes the list of a token current (0: none).
void SetCurrent(std::int32_t token);
QListWidget* Current();
// Adds a line to the current list, when there is one.
void Append(const QString& line);

} // namespace gui::ConsoleLists
