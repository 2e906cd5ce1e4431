#pragma once
// Where the engine's console lines go. A window handle means nothing to the
// engine in another process: the GUI gives the engine a token for a list
// (IKT4::InitialiseKT4, IDisplay::SetListBox) and keeps which list that
// token names; the lines the engine sends then go to that list. Token 0
// names none, and the lines are dropped.

#include <QString>

#include <cstdint>

namespace gui
{

// A list that shows console lines (a window's console list). It leaves the
// token table when it goes.
class ConsoleLineList
{
public:
    virtual ~ConsoleLineList();
    virtual void AppendLine(const QString& line) = 0;
};

} // namespace gui

namespace gui::ConsoleLists
{

// The token of a list (non-zero, the same for the list's life).
std::int32_t TokenOf(ConsoleLineList* list);
// Makes the list of a token current (0: none).
void SetCurrent(std::int32_t token);
ConsoleLineList* Current();
// Adds a line to the current list, when there is one.
void Append(const QString& line);
// Takes a list that goes out of the table.
void Forget(const ConsoleLineList* list);

} // namespace gui::ConsoleLists
