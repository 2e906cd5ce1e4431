#include "gui/runtime/forms/FormRegistry.h"

#include <QPointer>

#include <algorithm>
#include <map>

namespace gui::FormRegistry
{

namespace
{

struct State
{
    std::vector<Form*> loaded;
    std::map<std::type_index, QPointer<Form>> defaults;
    std::vector<std::function<void(const QString&)>> unloadObservers;
    std::vector<std::function<void()>> emptyObservers;
    std::int32_t nextHandle = 0x1000;
};

State& TheState()
{
    static State state;
    return state;
}

} // namespace

std::vector<Form*> Loaded()
{
    return TheState().loaded;
}

Form* Find(const QString& designName)
{
    for (Form* form : TheState().loaded)
        if (form->objectName() == designName)
            return form;
    return nullptr;
}

void Added(Form& form)
{
    TheState().loaded.push_back(&form);
}

void Removed(Form& form)
{
    State& state = TheState();
    const auto it = std::find(state.loaded.begin(), state.loaded.end(), &form);
    if (it == state.loaded.end())
        return;
    state.loaded.erase(it);
    for (auto entry = state.defaults.begin(); entry != state.defaults.end();)
        entry = entry->second == &form ? state.defaults.erase(entry) : std::next(entry);
    const QString name = form.objectName();
    const auto unloadObservers = state.unloadObservers;
    for (const auto& observer : unloadObservers)
        observer(name);
    if (state.loaded.empty())
    {
        const auto emptyObservers = state.emptyObservers;
        for (const auto& observer : emptyObservers)
            observer();
    }
}

std::int32_t NewHandle()
{
    return ++TheState().nextHandle;
}

void OnUnloaded(std::function<void(const QString&)> observer)
{
    TheState().unloadObservers.push_back(std::move(observer));
}

void OnEmpty(std::function<void()> observer)
{
    TheState().emptyObservers.push_back(std::move(observer));
}

void ClearObservers()
{
    TheState().unloadObservers.clear();
    TheState().emptyObservers.clear();
}

Form* DefaultInstance(std::type_index type)
{
    auto& defaults = TheState().defaults;
    const auto it = defaults.find(type);
    if (it == defaults.end() || !it->second || !it->second->IsLoaded())
        return nullptr;
    return it->second;
}

void SetDefaultInstance(std::type_index type, Form* form)
{
    TheState().defaults[type] = form;
}

} // namespace gui::FormRegistry
