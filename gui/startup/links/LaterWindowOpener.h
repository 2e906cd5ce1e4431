#pragma once
// The usual answer of a later feature's window link: the window's default
// instance, loaded at its opening and shown modeless over the owner; a
// second opening only brings the open window forward.

#include "gui/runtime/forms/FormRegistry.h"

namespace gui
{

template <class Link, class Window> class LaterWindowOpener final : public Link
{
public:
    bool IsLoaded() const override { return LoadedInstance<Window>() != nullptr; }
    void ShowModeless(Form* owner) override
    {
        if (Window* open = LoadedInstance<Window>())
            return open->raise();
        FormInstance<Window>().ShowModeless(owner);
    }
    void Close() override
    {
        if (Window* window = LoadedInstance<Window>())
            window->Unload(UnloadMode::Code);
    }
};

} // namespace gui
