#pragma once
// The engineer's "Tools" window: the tree of preference categories on the
// left and one page at a time under the title panel PanelTitle. The window
// decides which page shows, unloads every page on a change of page and when
// it closes (the moment most pages store their values), and keeps the
// engineering window disabled while it is open.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/forms/Form.h"

#include <QPushButton>
#include <QString>

namespace gui
{

class frmEngineer;

class frmPreferences final : public Form, public PreferencePageHost
{
public:
    static constexpr int kHeightTwips = 4400;

    frmPreferences();

    Panel3D* pnlSettings;
    Panel3D* SSPanel2;
    TreeControl* ConfigTree;
    Panel3D* PanelTitle;
    QPushButton* cmdPrefHelp;

    QWidget& Window() override { return *this; }
    QRect PanelTitleTwips() const override;

    // The page of the key, as its node's click shows it (the window's first
    // page when opened from the engineering window is "Interface").
    void ConfigTree_NodeClick();
    // Unloads the window and starts a repeatability run of that many cycles
    // (the repeatability page's count); nothing for a count not above 0.
    void StartMultiRandR(int rrNumber);
    // Selects the node of the key without its click and shows the page;
    // other pages stay loaded and the title stays.
    void SetSelectedItemInToolsMenu(const QString& targetKey, PreferencePage* targetForm) override;
    QString SelectedNodeText() const override;
    void SetTitleCaption(const QString& caption) override { PanelTitle->SetCaption(caption); }
    void SetSelectedItemInToolsMenuToDefault();
    void cmdPrefHelp_Click();

    // Clears and fills the tree from the node table; node 1 selected.
    void BuildTree();
    // The loaded pages of the window.
    QList<PreferencePage*> LoadedPages() const;
    QString CurrentPageKey() const { return currentPageKey_; }
    // The engineering window while it is loaded; null otherwise.
    static frmEngineer* EngineerWindow();

protected:
    void Form_Load() override;
    bool Form_QueryUnload(UnloadMode mode) override;
    void Form_Unload() override;
    void Form_Resize() override;

private:
    void NodeClick();
    // True when a loaded page asks to stay (the dual-files page's answer).
    bool PageKeepsWindow(bool mayCancel);
    void UnloadPages();
    void DisableEnableEngineerButtons(bool enable);
    void EnableEngineerPanels(bool enable);

    QString currentPageKey_;
    bool nodeClickBusy_ = false;
};

} // namespace gui
