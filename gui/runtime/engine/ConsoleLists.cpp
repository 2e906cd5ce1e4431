#include "gui/runtime/engine/ConsoleLists.h"

#include <QPointer>

#include <map>

namespace gui::ConsoleLists
{

namespace
{

struct State
{
    std::map<std::int32_t, QPointer<QListWidget>> lists;
    std::int32_t current = 0;
    std::int32_t next = 0x100;
};

State& TheState()
{
    static State state;
    return state;
}

} // namespace

std::int32_t TokenOf(QListWidget* list)
{
    if (!list)
        return 0;
    State& state = TheState();
    for (auto it = state.lists.begin(); it != state.lists.end();)
    {
        if (!it->second)
            it = state.lists.erase(it);
        else if (it->second == list)
            return it->first;
        else
            ++it;
    }
    const std::int32_t token = ++state.next;
    state.lists[token] = list;
    return token;
}

void SetCurrent(std::int32_t token)
{
    TheState().current = token;
}

QListWidget* Current()
{
    State& state = TheState();
    const auto it = state.lists.find(state.current);
    return it == state.lists.end() ? nullptr : it->second.data();
}

void Append(const QString& line)
{
    if (QListWidget* list = Current())
        list->addItem(line);
}

} // namespace gui::ConsoleLists
