#pragma once
// A small stand-in for the preference window: a window with a title panel
// PanelTitle, hosting one page at a time the way the real window does (the
// page shown modeless; every loaded page unloaded explicitly on a change of
// page and when the host closes).

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/Form.h"

#include <QPointer>

namespace guitest
{

class PreferenceTestHost : public gui::PreferencePageHost
{
public:
    PreferenceTestHost();
    ~PreferenceTestHost() override;

    QWidget& Window() override { return *window_; }
    QRect PanelTitleTwips() const override;
    gui::Panel3D& PanelTitle() { return *panelTitle_; }

    // Unloads the page shown, then shows this one (the host takes it).
    void ShowPage(gui::PreferencePage* page);
    // Unloads the page shown, if any.
    void UnloadPage();
    // As the window's switch to a page by its key: the page is shown.
    void SetSelectedItemInToolsMenu(const QString& targetKey,
                                    gui::PreferencePage* targetForm) override
    {
        selectedKey = targetKey;
        if (targetForm)
            ShowPage(targetForm);
    }
    QString selectedKey;
    // The title as a page reports its measures, after the selected node's
    // text.
    QString SelectedNodeText() const override { return nodeText; }
    void SetTitleCaption(const QString& caption) override { panelTitle_->SetCaption(caption); }
    QString nodeText;

private:
    // Unloaded (and so deleted) with the host.
    QPointer<gui::Form> window_;
    gui::Panel3D* panelTitle_;
    QPointer<gui::PreferencePage> page_;
};

} // namespace guitest
