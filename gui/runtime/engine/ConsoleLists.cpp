/*
 * Hands out integer tokens for console lists and sends each line to the list whose token is
 * current. The table holds bare pointers it does not own, so a list's destructor removes its
 * entry.
 */
#include "gui/runtime/engine/ConsoleLists.h"

#include <map>

namespace gui
{

ConsoleLineList::~ConsoleLineList()
{
    ConsoleLists::Forget(this);
}

} // namespace gui

namespace gui::ConsoleLists
{

namespace
{

struct State
{
    std::map<std::int32_t, ConsoleLineList*> lists;
    std::int32_t current = 0;
    std::int32_t next = 0x100;
};

State& TheState()
{
    static State state;
    return state;
}

} // namespace

std::int32_t TokenOf(ConsoleLineList* list)
{
    if (!list)
        return 0;
    State& state = TheState();
    for (const auto& [token, known] : state.lists)
        if (known == list)
            return token;
    // The increment comes first, so the first token is 257 and zero stays free to mean no list.
    const std::int32_t token = ++state.next;
    state.lists[token] = list;
    return token;
}

void SetCurrent(std::int32_t token)
{
    TheState().current = token;
}

ConsoleLineList* Current()
{
    State& state = TheState();
    // Looked up at each call, so a current token whose list has gone yields null.
    const auto it = state.lists.find(state.current);
    return it == state.lists.end() ? nullptr : it->second;
}

void Append(const QString& line)
{
    if (ConsoleLineList* list = Current())
        list->AppendLine(line);
}

void Forget(const ConsoleLineList* list)
{
    std::erase_if(TheState().lists, [list](const auto& entry) { return entry.second == list; });
}

} // namespace gui::ConsoleLists
