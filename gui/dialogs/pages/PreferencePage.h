#pragma once
// A page of the preference window. The window shows one page at a time in
// the area under its title panel; a page is a borderless child of the
// window, of a fixed size, placed at an offset from the title panel's
// bottom-left corner every time it is resized. The window has no Apply
// button: a page applies its own settings, at the latest when the window
// unloads it (on a change of page and when the window closes), which it
// always does explicitly before the page is destroyed.

#include "gui/runtime/forms/Form.h"

#include <QPoint>
#include <QRect>
#include <QString>

namespace gui
{

class PreferencePage;

// What a page needs of the window hosting it.
class PreferencePageHost
{
public:
    virtual ~PreferencePageHost() = default;
    // The preference window: the page's parent.
    virtual QWidget& Window() = 0;
    // The title panel PanelTitle, in the window's coordinates.
    virtual QRect PanelTitleTwips() const = 0;
    // Shows the page (the window takes it) as the one of the tree's node
    // with this key, without that node's click.
    virtual void SetSelectedItemInToolsMenu(const QString& targetKey, PreferencePage* targetForm);
    // The text of the tree's selected node (empty without one), and the
    // title panel's caption, for a page that reports its measures there.
    virtual QString SelectedNodeText() const { return {}; }
    virtual void SetTitleCaption(const QString& /*caption*/) {}
};

class PreferencePage : public Form
{
public:
    static constexpr int kWidthTwips = 5925;
    static constexpr int kHeightTwips = 3525;
    // Right of the title panel's left edge, below its bottom edge.
    static constexpr QPoint kDefaultOffsetTwips{75, 25};

    PreferencePage(const char* designName, PreferencePageHost& host,
                   QPoint offsetTwips = kDefaultOffsetTwips);

    // Where the page belongs in the window, in twips: left and top.
    QPoint PlaceTwips() const;

    // Asked before the window unloads its pages: true keeps the page (and
    // the window) when mayCancel allows the user to stay. Only a page that
    // asks its user whether to leave answers true.
    virtual bool VerifyUnload(bool /*mayCancel*/) { return false; }

protected:
    PreferencePageHost& Host() { return host_; }

    // The page's own load, run once it is a child of the window.
    virtual void Page_Load() {}
    // The page's own unload: a page that applies its settings on leaving
    // stores them here.
    virtual void Page_Unload() {}

private:
    void Form_Load() final;
    void Form_Resize() final;
    void Form_Unload() final;
    void Place();

    PreferencePageHost& host_;
    QPoint offsetTwips_;
};

} // namespace gui
