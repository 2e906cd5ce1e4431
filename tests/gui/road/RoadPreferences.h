#pragma once
// The preference window's pages in the road cases: the page of a kind the
// window shows, and a node of its tree chosen as the engineer clicks it.

#include "gui/preferences/window/frmPreferences.h"

#include <QString>

namespace guitest
{

// The loaded page of that kind, or null.
template <class Page> Page* ShownPreferencePage(gui::frmPreferences& window)
{
    for (gui::PreferencePage* page : window.LoadedPages())
        if (auto* shown = dynamic_cast<Page*>(page))
            return shown;
    return nullptr;
}

// The tree's node of that key clicked; the page it shows, or null (also
// when the tree has no such node).
template <class Page> Page* ClickPreferenceNode(gui::frmPreferences& window, const QString& key)
{
    auto* node = window.ConfigTree->Nodes().Find(key);
    if (node == nullptr)
        return nullptr;
    window.ConfigTree->SetSelectedItem(node);
    window.ConfigTree_NodeClick();
    return ShownPreferencePage<Page>(window);
}

} // namespace guitest
