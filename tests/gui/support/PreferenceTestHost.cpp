/*
 * Keeps a real form with a title panel and at most one current page. ShowPage unloads the old page
 * before it takes the new one, and the destructor unloads the page before the window.
 */
#include "PreferenceTestHost.h"

#include "gui/runtime/forms/Twips.h"

namespace guitest
{

PreferenceTestHost::PreferenceTestHost()
    : window_(new gui::Form("frmPreferences")), panelTitle_(new gui::Panel3D("PanelTitle", window_))
{
    gui::SizeTwips(*window_, 9000, 4400);
    gui::PlaceTwips(*panelTitle_, 2700, 120, 6000, 330);
    window_->ShowModeless();
}

PreferenceTestHost::~PreferenceTestHost()
{
    UnloadPage();
    if (window_)
        window_->Unload();
}

QRect PreferenceTestHost::PanelTitleTwips() const
{
    const QRect pixels = panelTitle_->geometry();
    return {gui::PixelsToTwips(pixels.x()), gui::PixelsToTwips(pixels.y()),
            gui::PixelsToTwips(pixels.width()), gui::PixelsToTwips(pixels.height())};
}

void PreferenceTestHost::ShowPage(gui::PreferencePage* page)
{
    UnloadPage();
    page_ = page;
    page->ShowModeless();
}

void PreferenceTestHost::UnloadPage()
{
    // The pointer turns null if the page was deleted elsewhere, so calling this again does no
    // harm.
    if (page_ && page_->IsLoaded())
        page_->Unload();
    page_ = nullptr;
}

} // namespace guitest
