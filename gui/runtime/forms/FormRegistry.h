#pragma once
// The list of loaded windows, one entry per instance, in load order: what
// the form utilities walk. Also the default instance of each window class,
// loaded on first use as the window code expects ("frmSplash.Show" loads
// frmSplash when it is not loaded).

#include "gui/runtime/forms/Form.h"

#include <QString>

#include <functional>
#include <typeindex>
#include <vector>

namespace gui::FormRegistry
{

std::vector<Form*> Loaded();
// The first loaded window of a design name (exact comparison); null when none.
Form* Find(const QString& designName);

// Called by Form.
void Added(Form& form);
void Removed(Form& form);
std::int32_t NewHandle();

// Told the design name of every window that unloads, and when the last one
// has gone.
void OnUnloaded(std::function<void(const QString& designName)> observer);
void OnEmpty(std::function<void()> observer);
void ClearObservers();

// The default instance of a window class, if it is loaded.
Form* DefaultInstance(std::type_index type);
void SetDefaultInstance(std::type_index type, Form* form);

} // namespace gui::FormRegistry

namespace gui
{

// The default instance of T, created and loaded on first use.
template <class T> T& FormInstance()
{
    if (auto* form = FormRegistry::DefaultInstance(typeid(T)))
        return static_cast<T&>(*form);
    auto* form = new T();
    FormRegistry::SetDefaultInstance(typeid(T), form);
    try
    {
        form->Load();
    }
    catch (...)
    {
        form->deleteLater();
        throw;
    }
    return *form;
}

// The default instance of T when it is loaded; null otherwise (never loads).
template <class T> T* LoadedInstance()
{
    return static_cast<T*>(FormRegistry::DefaultInstance(typeid(T)));
}

} // namespace gui
