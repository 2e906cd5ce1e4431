/*
 * Opens the preference window through its installed link, over a fake engine, and reads back what
 * it shows. SetUp prepares the globals, the data folder and the link; Open must come next, because
 * it sets the window pointer that the tree and page helpers use. I4Inputs needs no window, as it
 * reads the engine's recorded calls.
 */
#include "PreferencesFixture.h"

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/links/LaterWindows.h"

namespace guitest
{

void PreferencesFixture::SetUp()
{
    GuiTest::SetUp();
    TakeEngine();
    gui::engineOffline = true;
    gui::showConfirmationDialogs = true;
    gui::installRoot = QStringLiteral("c:\\zqx\\");
    gui::dataFolder = QStringLiteral("c:\\zqx\\data\\");
    std::filesystem::create_directories(OnDriveC("zqx/data"));
    // The installations are kept in a member so that the link is still there when Open looks for
    // it.
    feature = gui::InstallPreferencesFeature();
}

gui::frmPreferences& PreferencesFixture::Open(gui::Form* owner)
{
    gui::PreferencesOpenLink* open = gui::SeamOf<gui::PreferencesOpenLink>().Find();
    EXPECT_NE(open, nullptr);
    if (open)
        open->ShowPreferences(owner);
    window = gui::LoadedInstance<gui::frmPreferences>();
    EXPECT_NE(window, nullptr);
    return *window;
}

QStringList PreferencesFixture::TreeKeys() const
{
    QStringList keys;
    const gui::TreeModel& nodes = window->ConfigTree->Nodes();
    // Node positions run from 1 to Count, not from 0.
    for (int index = 1; index <= nodes.Count(); ++index)
        keys << nodes.Item(index).Key();
    return keys;
}

void PreferencesFixture::ClickNode(const QString& key)
{
    // The click handler takes no node, so the selection has to be made before it is called.
    window->ConfigTree->SetSelectedItem(window->ConfigTree->Nodes().Find(key));
    window->ConfigTree_NodeClick();
}

QStringList PreferencesFixture::PageNames() const
{
    QStringList names;
    for (gui::PreferencePage* page : window->LoadedPages())
        names << page->DesignName();
    return names;
}

std::vector<int> PreferencesFixture::I4Inputs(const std::string& method, const char* name) const
{
    std::vector<int> values;
    for (const auto& call : engine.CallsOf(method))
        values.push_back(call.Input(name)->GetI4());
    return values;
}

} // namespace guitest
