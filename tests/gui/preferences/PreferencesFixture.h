#pragma once
// The preference window over the fake engine: opened as the engineering
// window's command opens it, with the machine's options set first.

#include "GuiTest.h"

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/links/Seam.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace guitest
{

class PreferencesFixture : public GuiTest
{
protected:
    void SetUp() override;

    // Opens the window with its interface page, as the Preferences button.
    gui::frmPreferences& Open(gui::Form* owner = nullptr);
    // The keys of the tree's nodes, in order.
    QStringList TreeKeys() const;
    // Selects the node and clicks it.
    void ClickNode(const QString& key);
    // The names of the pages loaded in the window.
    QStringList PageNames() const;
    // The page of that type the window shows; fails the test without one.
    template <class Page> Page& ShownPage() const
    {
        for (gui::PreferencePage* page : window->LoadedPages())
            if (auto* shown = dynamic_cast<Page*>(page))
                return *shown;
        throw std::runtime_error("the page is not shown");
    }
    // The inputs of every call of an engine method, as 32-bit integers.
    std::vector<int> I4Inputs(const std::string& method, const char* name) const;

    std::vector<gui::SeamInstallation> feature;
    gui::frmPreferences* window = nullptr;
};

} // namespace guitest
