#pragma once
// The toolbar control of the windows: every command is a tool with a string
// id, shown in bands (toolbars addressed by key) and in the menus of menu
// tools (a menu belongs to its menu tool's id, so popping it up by id shows
// the same entries wherever the menu tool sits).
//
// A tool's state is one per id, shared by every band and menu that shows
// it: enabled, visible, state (1: shown pressed), style (8: a separator),
// caption and tool tip. Ids are compared without regard to case. Each
// place that shows a tool may carry a text of its own (set by a tool path,
// band key then tool ids), which a new caption of the tool replaces.
//
// Setting a tool's state from code raises the tool's click, as the user's
// click does; a caller that must not run its own handler holds a
// ToolClickGuard meanwhile. An id the toolbar does not hold is a harmless
// no-op: Tools() gives an empty reference whose setters do nothing and
// whose Exists() reports it.

#include "gui/runtime/controls/ControlEvent.h"
#include "gui/runtime/services/PopupMenuService.h"

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class QVBoxLayout;

namespace gui
{

enum class ToolKind
{
    Button,
    Option, // one of a group: setting its state to 1 clears the others
    Menu,   // opens the menu of its id
};

class ToolBarControl;

// The shared state of one tool id.
class Tool
{
public:
    const QString& Id() const { return id_; }
    ToolKind Kind() const { return kind_; }
    const QString& Group() const { return group_; }
    const QString& Caption() const { return caption_; }
    const QString& ToolTip() const { return toolTip_; }
    bool Enabled() const { return enabled_; }
    bool Visible() const { return visible_; }
    int State() const { return state_; }
    int Style() const { return style_; }
    bool IsSeparator() const { return style_ == kSeparatorStyle; }

    static constexpr int kSeparatorStyle = 8;

private:
    friend class ToolBarControl;
    friend class ToolRef;

    QString id_;
    ToolKind kind_ = ToolKind::Button;
    QString group_;
    QString caption_;
    QString toolTip_;
    QPixmap picture_;
    bool enabled_ = true;
    bool visible_ = true;
    int state_ = 0;
    int style_ = 0;
};

// A tool as the window code addresses it (toolbar.Tools("ID_x")); empty when
// the toolbar holds no such id.
class ToolRef
{
public:
    bool Exists() const { return tool_ != nullptr; }
    QString Id() const;
    QString Caption() const;
    bool Enabled() const;
    bool Visible() const;
    int State() const;

    // Each does nothing on an empty reference.
    void SetCaption(const QString& caption);
    void SetToolTip(const QString& toolTip);
    void SetPicture(const QPixmap& picture);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void SetStyle(int style);
    // Also raises the tool's click (unless a ToolClickGuard is held).
    void SetState(int state);

private:
    friend class ToolBarControl;
    ToolRef(ToolBarControl* bar, Tool* tool) : bar_(bar), tool_(tool) {}

    ToolBarControl* bar_ = nullptr;
    Tool* tool_ = nullptr;
};

class ToolBarControl : public QWidget
{
public:
    explicit ToolBarControl(const char* designName, QWidget* parent = nullptr);
    ~ToolBarControl() override;

    // Building (also at run time). A second tool with an id already held
    // raises error 35602.
    ToolRef AddTool(const QString& id, const QString& caption, ToolKind kind = ToolKind::Button,
                    const QString& group = {});
    // A band (toolbar) shown on the control, or hidden when it only holds
    // menus.
    void AddBand(const QString& key, bool shown);
    // Each false when the band or tool is missing.
    bool AddToBand(const QString& bandKey, const QString& toolId);
    bool AddToMenu(const QString& menuToolId, const QString& toolId);
    bool ClearMenu(const QString& menuToolId);

    ToolRef Tools(const QString& id);
    bool Contains(const QString& id) const { return Find(id) != nullptr; }

    // The text at a tool path: band key, then one tool id per level, each
    // after the first taken from the menu of the one before. False when the
    // path does not resolve.
    bool SetText(const QStringList& path, const QString& text);
    std::optional<QString> Text(const QStringList& path) const;

    // The entries of a menu tool's menu as they would be shown.
    std::vector<MenuEntry> MenuEntries(const QString& menuToolId) const;
    // Shows a menu tool's menu at a screen position in twips (nothing: at
    // the mouse) through the pop-up service; the chosen tool's click follows
    // before it returns. The chosen id, or nothing (also for a missing menu).
    std::optional<QString> PopupMenu(const QString& menuToolId,
                                     std::optional<QPoint> screenTwips = std::nullopt);

    void OnToolClick(std::function<void(const Tool&)> handler)
    {
        toolClick_.Connect(std::move(handler));
    }

    // The Qt action of a tool's place in a band (what the user clicks); null
    // when the band does not show that tool.
    QAction* BandAction(const QString& bandKey, const QString& toolId) const;

private:
    friend class ToolRef;
    friend class ToolClickGuard;

    struct Entry;
    struct Container;
    struct Band;

    Tool* Find(const QString& id) const;
    Container* MenuOf(const QString& menuToolId) const;
    Band* BandOf(const QString& key) const;
    Entry* EntryIn(const Container& container, const QString& toolId) const;
    Entry* Resolve(const QStringList& path) const;

    Entry& AddEntry(Container& container, Tool& tool);
    void ForEachEntry(const Tool& tool, const std::function<void(Entry&)>& act);
    void ForgetOwnTexts(const Tool& tool);
    void Refresh(const Tool& tool);
    void RefreshEntry(Entry& entry);
    void RebuildMenu(const QString& menuToolId);
    QMenu* QtMenuOf(const QString& menuToolId);
    void AppendEntries(std::vector<MenuEntry>& entries, const Container& menu,
                       QStringList& open) const;
    void SetToolState(Tool& tool, int state);
    void RaiseClick(const Tool& tool, bool byUser);

    std::vector<std::unique_ptr<Tool>> tools_;
    QHash<QString, Tool*> byId_; // lower-case id
    std::vector<std::unique_ptr<Band>> bands_;
    QHash<QString, std::shared_ptr<Container>> menus_; // lower-case menu tool id
    QHash<QString, QMenu*> qtMenus_;
    QVBoxLayout* layout_;
    int clickSuppressed_ = 0;
    ControlEvent<const Tool&> toolClick_;
};

// While it lives, no click of the toolbar's tools reaches the window.
class ToolClickGuard
{
public:
    explicit ToolClickGuard(ToolBarControl& bar) : bar_(bar) { ++bar_.clickSuppressed_; }
    ~ToolClickGuard() { --bar_.clickSuppressed_; }
    ToolClickGuard(const ToolClickGuard&) = delete;
    ToolClickGuard& operator=(const ToolClickGuard&) = delete;

private:
    ToolBarControl& bar_;
};

} // namespace gui
