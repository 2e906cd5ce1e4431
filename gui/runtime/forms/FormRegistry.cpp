/*
 * Keeps one program-wide record of the windows that are loaded, of the instance standing as
 * default for each window class, and of the observers to tell about unloads. Added and Removed
 * feed the list, and Removed also drops default entries and runs the observers. The functions
 * share one state object and take no lock.
 */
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
    // Each window's default instance; the pointer is held apart from its
    // guard, so that a window in the middle of its destruction (no longer a
    // Form, still a QObject) is never turned back into a Form to compare it.
    struct DefaultForm
    {
        QPointer<QObject> alive;
        Form* form = nullptr;
    };
    std::map<std::type_index, DefaultForm> defaults;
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
    // Returns a copy, so windows that load or unload while a caller walks the result do not
    // disturb its iteration.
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

// The window leaves the list and the defaults before an observer runs, so observers already see it
// gone. A window not in the list is ignored, which keeps a second call from notifying twice.
void Removed(Form& form)
{
    State& state = TheState();
    const auto it = std::find(state.loaded.begin(), state.loaded.end(), &form);
    if (it == state.loaded.end())
        return;
    state.loaded.erase(it);
    // Only addresses are compared here; erase hands back the next entry, so the walk survives a
    // removal.
    for (auto entry = state.defaults.begin(); entry != state.defaults.end();)
        entry = entry->second.form == &form ? state.defaults.erase(entry) : std::next(entry);
    const QString name = form.objectName();
    // Iterating over a copy lets an observer register or clear observers without invalidating this
    // loop.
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
    // Increments first, so the first handle given is 0x1001.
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
    // The guard is tested before the form pointer is used, because that raw pointer dangles once
    // the window is destroyed.
    if (it == defaults.end() || !it->second.alive || !it->second.form->IsLoaded())
        return nullptr;
    return it->second.form;
}

void SetDefaultInstance(std::type_index type, Form* form)
{
    TheState().defaults[type] = {form, form};
}

} // namespace gui::FormRegistry
