/*
 * Keeps one shared Tool per id and a separate Entry, with its own QAction, for each place in a
 * band or menu that shows it. A change made through a ToolRef is written to the Tool and then
 * copied by Refresh to the QAction of each place. Clicks run the other way: a QAction or the
 * pop-up service leads back to the Tool, its state is settled, and then the click is raised. Tools
 * and bands must be added before they are linked.
 */
#include "gui/runtime/controls/toolbar/ToolBarControl.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/services/Services.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace gui
{

struct ToolBarControl::Entry
{
    Tool* tool = nullptr;
    QString text; // the place's own text, when ownText
    // Kept apart from the text, so that a place can have an empty text of its own without falling
    // back to the caption.
    bool ownText = false;
    QAction* action = nullptr;
};

struct ToolBarControl::Container
{
    std::vector<std::unique_ptr<Entry>> entries;
};

struct ToolBarControl::Band
{
    QString key;
    QToolBar* bar = nullptr;
    Container container;
};

namespace
{

QString Lower(const QString& id)
{
    return id.toLower();
}

} // namespace

QString ToolRef::Id() const
{
    return tool_ ? tool_->id_ : QString();
}

QString ToolRef::Caption() const
{
    return tool_ ? tool_->caption_ : QString();
}

bool ToolRef::Enabled() const
{
    return tool_ && tool_->enabled_;
}

bool ToolRef::Visible() const
{
    return tool_ && tool_->visible_;
}

int ToolRef::State() const
{
    return tool_ ? tool_->state_ : 0;
}

void ToolRef::SetCaption(const QString& caption)
{
    if (!tool_)
        return;
    tool_->caption_ = caption;
    // Own texts are dropped first: RefreshEntry prefers them, so refreshing before this would
    // leave the old text showing.
    bar_->ForgetOwnTexts(*tool_);
    bar_->Refresh(*tool_);
}

void ToolRef::SetToolTip(const QString& toolTip)
{
    if (!tool_)
        return;
    tool_->toolTip_ = toolTip;
    bar_->Refresh(*tool_);
}

void ToolRef::SetPicture(const QPixmap& picture)
{
    if (!tool_)
        return;
    tool_->picture_ = picture;
    bar_->Refresh(*tool_);
}

void ToolRef::SetEnabled(bool enabled)
{
    if (!tool_)
        return;
    tool_->enabled_ = enabled;
    bar_->Refresh(*tool_);
}

void ToolRef::SetVisible(bool visible)
{
    if (!tool_)
        return;
    tool_->visible_ = visible;
    bar_->Refresh(*tool_);
}

void ToolRef::SetStyle(int style)
{
    if (!tool_)
        return;
    tool_->style_ = style;
    bar_->Refresh(*tool_);
}

void ToolRef::SetState(int state)
{
    if (!tool_)
        return;
    // The state is stored before the click is raised, so a handler reads the new one. Setting the
    // state it already has still raises the click.
    bar_->SetToolState(*tool_, state);
    bar_->RaiseClick(*tool_, false);
}

ToolBarControl::ToolBarControl(const char* designName, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this))
{
    setObjectName(QString::fromLatin1(designName));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
}

// Defaulted here because the unique_ptr members need Band and Entry to be complete types when they
// delete them.
ToolBarControl::~ToolBarControl() = default;

ToolRef ToolBarControl::AddTool(const QString& id, const QString& caption, ToolKind kind,
                                const QString& group)
{
    if (id.isEmpty())
        Raise(kErrInvalidCall);
    if (Find(id))
        Raise(kErrKeyNotUnique);
    auto tool = std::make_unique<Tool>();
    tool->id_ = id;
    tool->caption_ = caption;
    tool->kind_ = kind;
    tool->group_ = group;
    // This address stays good while tools_ grows, since the vector moves only the unique_ptr;
    // byId_, the entries and each ToolRef rely on it.
    Tool* added = tool.get();
    tools_.push_back(std::move(tool));
    byId_.insert(Lower(id), added);
    // A menu tool gets its empty container at once, so MenuOf can tell an empty menu from an id
    // that is no menu.
    if (kind == ToolKind::Menu)
        menus_.insert(Lower(id), std::make_shared<Container>());
    return ToolRef(this, added);
}

void ToolBarControl::AddBand(const QString& key, bool shown)
{
    auto band = std::make_unique<Band>();
    band->key = key;
    band->bar = new QToolBar(key, this);
    band->bar->setObjectName(key);
    band->bar->setVisible(shown);
    layout_->addWidget(band->bar);
    bands_.push_back(std::move(band));
}

bool ToolBarControl::AddToBand(const QString& bandKey, const QString& toolId)
{
    Band* band = BandOf(bandKey);
    Tool* tool = Find(toolId);
    if (!band || !tool)
        return false;
    band->bar->addAction(AddEntry(band->container, *tool).action);
    return true;
}

bool ToolBarControl::AddToMenu(const QString& menuToolId, const QString& toolId)
{
    Container* menu = MenuOf(menuToolId);
    Tool* tool = Find(toolId);
    // A menu is refused as a direct entry of itself; AppendEntries deals with longer loops when it
    // lists the entries.
    if (!menu || !tool || tool == Find(menuToolId))
        return false;
    AddEntry(*menu, *tool);
    RebuildMenu(menuToolId);
    return true;
}

bool ToolBarControl::ClearMenu(const QString& menuToolId)
{
    Container* menu = MenuOf(menuToolId);
    if (!menu)
        return false;
    // The control is the actions' Qt parent, so dropping an Entry would leave its action alive.
    // Deleting the action also takes it out of the menu showing it.
    for (const auto& entry : menu->entries)
        delete entry->action;
    menu->entries.clear();
    RebuildMenu(menuToolId);
    return true;
}

ToolRef ToolBarControl::Tools(const QString& id)
{
    return ToolRef(this, Find(id));
}

bool ToolBarControl::SetText(const QStringList& path, const QString& text)
{
    Entry* entry = Resolve(path);
    if (!entry)
        return false;
    entry->text = text;
    entry->ownText = true;
    RefreshEntry(*entry);
    return true;
}

std::optional<QString> ToolBarControl::Text(const QStringList& path) const
{
    const Entry* entry = Resolve(path);
    if (!entry)
        return std::nullopt;
    return entry->ownText ? entry->text : entry->tool->caption_;
}

std::vector<MenuEntry> ToolBarControl::MenuEntries(const QString& menuToolId) const
{
    std::vector<MenuEntry> entries;
    if (const Container* menu = MenuOf(menuToolId))
    {
        QStringList open{Lower(menuToolId)};
        AppendEntries(entries, *menu, open);
    }
    return entries;
}

std::optional<QString> ToolBarControl::PopupMenu(const QString& menuToolId,
                                                 std::optional<QPoint> screenTwips)
{
    const Tool* menuTool = Find(menuToolId);
    if (!menuTool || !MenuOf(menuToolId))
        return std::nullopt;
    const auto chosen = PopupMenus().Popup(menuTool->id_, MenuEntries(menuToolId), screenTwips);
    if (!chosen)
        return std::nullopt;
    // Popup gives back only an id, so the click is carried out here in the same order as in
    // AddEntry's handler: an option is set first, then the click is raised. An id that no tool
    // holds is returned without a click.
    if (Tool* tool = Find(*chosen))
    {
        if (tool->kind_ == ToolKind::Option)
            SetToolState(*tool, 1);
        RaiseClick(*tool, true);
    }
    return chosen;
}

QAction* ToolBarControl::BandAction(const QString& bandKey, const QString& toolId) const
{
    const Band* band = BandOf(bandKey);
    const Entry* entry = band ? EntryIn(band->container, toolId) : nullptr;
    return entry ? entry->action : nullptr;
}

Tool* ToolBarControl::Find(const QString& id) const
{
    return byId_.value(Lower(id), nullptr);
}

ToolBarControl::Container* ToolBarControl::MenuOf(const QString& menuToolId) const
{
    const auto found = menus_.find(Lower(menuToolId));
    return found == menus_.end() ? nullptr : found->get();
}

ToolBarControl::Band* ToolBarControl::BandOf(const QString& key) const
{
    for (const auto& band : bands_)
        if (band->key.compare(key, Qt::CaseInsensitive) == 0)
            return band.get();
    return nullptr;
}

ToolBarControl::Entry* ToolBarControl::EntryIn(const Container& container,
                                               const QString& toolId) const
{
    // An unknown id makes this null, which matches nothing because AddEntry gives each entry a
    // real tool.
    const Tool* tool = Find(toolId);
    for (const auto& entry : container.entries)
        if (entry->tool == tool)
            return entry.get();
    return nullptr;
}

// Walks from a band into nested menus. For {"main", "ID_FILE", "ID_OPEN"}, the band's container
// yields the ID_FILE entry, then level 2 looks for ID_OPEN in the menu of ID_FILE. A path of one
// part, or a step that finds nothing, gives null.
ToolBarControl::Entry* ToolBarControl::Resolve(const QStringList& path) const
{
    if (path.size() < 2)
        return nullptr;
    const Band* band = BandOf(path.front());
    Entry* entry = band ? EntryIn(band->container, path[1]) : nullptr;
    for (qsizetype level = 2; entry && level < path.size(); ++level)
    {
        const Container* menu = MenuOf(entry->tool->id_);
        entry = menu ? EntryIn(*menu, path[level]) : nullptr;
    }
    return entry;
}

ToolBarControl::Entry& ToolBarControl::AddEntry(Container& container, Tool& tool)
{
    auto entry = std::make_unique<Entry>();
    entry->tool = &tool;
    entry->action = new QAction(this);
    entry->action->setObjectName(tool.id_);
    Tool* clicked = &tool;
    // Qt has already toggled a checkable action when triggered arrives, so both branches below
    // write the tool's own state back to its actions. Clicking an option that is already pressed
    // therefore leaves it pressed.
    connect(entry->action, &QAction::triggered, this,
            [this, clicked]
            {
                if (clicked->kind_ == ToolKind::Menu)
                    return; // its menu opens
                if (clicked->kind_ == ToolKind::Option)
                    SetToolState(*clicked, 1);
                else
                    Refresh(*clicked); // a plain button keeps its state
                RaiseClick(*clicked, true);
            });
    Entry& added = *entry;
    container.entries.push_back(std::move(entry));
    RefreshEntry(added);
    return added;
}

void ToolBarControl::ForgetOwnTexts(const Tool& tool)
{
    ForEachEntry(tool, [](Entry& entry) { entry.ownText = false; });
}

void ToolBarControl::Refresh(const Tool& tool)
{
    ForEachEntry(tool, [this](Entry& entry) { RefreshEntry(entry); });
}

// Searches all bands and menus, because a tool keeps no list of its places. The callback must not
// change the entries or menus_ meanwhile; RefreshEntry adds at most to qtMenus_.
void ToolBarControl::ForEachEntry(const Tool& tool, const std::function<void(Entry&)>& act)
{
    auto visit = [&](Container& container)
    {
        for (const auto& entry : container.entries)
            if (entry->tool == &tool)
                act(*entry);
    };
    for (const auto& band : bands_)
        visit(band->container);
    for (const auto& menu : menus_)
        visit(*menu);
}

void ToolBarControl::RefreshEntry(Entry& entry)
{
    const Tool& tool = *entry.tool;
    QAction& action = *entry.action;
    action.setText(entry.ownText ? entry.text : tool.caption_);
    action.setToolTip(tool.toolTip_);
    action.setIcon(tool.picture_.isNull() ? QIcon() : QIcon(tool.picture_));
    action.setEnabled(tool.enabled_);
    action.setVisible(tool.visible_);
    action.setSeparator(tool.IsSeparator());
    // A plain button is checkable only while its state is not 0: state 1 shows it pressed, state 2
    // does not. setChecked emits toggled, not triggered, so a refresh raises no click.
    action.setCheckable(tool.kind_ == ToolKind::Option || tool.state_ != 0);
    action.setChecked(tool.state_ == 1);
    if (tool.kind_ == ToolKind::Menu)
        action.setMenu(QtMenuOf(tool.id_));
}

// One QMenu per menu tool, made on first use and shared by its places. It must be stored before
// RebuildMenu runs, which looks it up in qtMenus_ and otherwise fills nothing.
QMenu* ToolBarControl::QtMenuOf(const QString& menuToolId)
{
    if (QMenu* menu = qtMenus_.value(Lower(menuToolId), nullptr))
        return menu;
    auto* menu = new QMenu(this);
    qtMenus_.insert(Lower(menuToolId), menu);
    RebuildMenu(menuToolId);
    return menu;
}

void ToolBarControl::RebuildMenu(const QString& menuToolId)
{
    QMenu* menu = qtMenus_.value(Lower(menuToolId), nullptr);
    const Container* entries = MenuOf(menuToolId);
    if (!menu || !entries)
        return;
    // clear() deletes only actions the menu owns; these belong to the control, so they survive to
    // be added again.
    menu->clear();
    for (const auto& entry : entries->entries)
        menu->addAction(entry->action);
}

// Goes depth first, with open holding the menus on the current path. If A holds B and B holds A,
// listing A gives B, and inside it A with an empty submenu. Taking the id off again lets one menu
// appear in full under two siblings.
void ToolBarControl::AppendEntries(std::vector<MenuEntry>& entries, const Container& menu,
                                   QStringList& open) const
{
    for (const auto& entry : menu.entries)
    {
        const Tool& tool = *entry->tool;
        MenuEntry shown;
        shown.separator = tool.IsSeparator();
        shown.id = shown.separator ? QString() : tool.id_;
        shown.text = entry->ownText ? entry->text : tool.caption_;
        shown.visible = tool.visible_;
        shown.enabled = tool.enabled_;
        shown.checked = tool.state_ == 1;
        const Container* sub = tool.kind_ == ToolKind::Menu ? MenuOf(tool.id_) : nullptr;
        if (sub && !open.contains(Lower(tool.id_)))
        {
            open << Lower(tool.id_);
            AppendEntries(shown.submenu, *sub, open);
            open.removeLast();
        }
        entries.push_back(std::move(shown));
    }
}

// Only setting an option to 1 releases others, namely the pressed options of the same group; those
// added without a group count as one group. The released options raise no click of their own.
void ToolBarControl::SetToolState(Tool& tool, int state)
{
    if (tool.kind_ == ToolKind::Option && state == 1)
        for (const auto& other : tools_)
            if (other.get() != &tool && other->kind_ == ToolKind::Option && other->state_ == 1 &&
                other->group_.compare(tool.group_, Qt::CaseInsensitive) == 0)
            {
                other->state_ = 0;
                Refresh(*other);
            }
    tool.state_ = state;
    Refresh(tool);
}

void ToolBarControl::RaiseClick(const Tool& tool, bool byUser)
{
    // A count rather than a flag, so guards can nest and clicks resume when the last one is gone.
    // Only the event is dropped; the tool's state has already changed.
    if (clickSuppressed_ > 0)
        return;
    if (byUser)
        toolClick_.RaiseFromUser(*this, "ToolClick", tool);
    else
        toolClick_.RaiseFromCode(tool);
}

} // namespace gui
