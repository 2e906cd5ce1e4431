/*
 * Shows the items of a strip model as tool buttons, with sub-items in a button's drop-down menu.
 * Setters change the model item first and then call Refresh, which copies its state to the button
 * or rebuilds the parent's menu. Clicks from buttons and menus both come to Click by key, where
 * the model's flags decide which event is raised.
 */
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QToolButton>

namespace gui
{

ButtonStrip::ButtonStrip(const char* designName, QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this))
{
    setObjectName(QString::fromLatin1(designName));
    layout_->setContentsMargins(0, 0, 0, 0);
    // The stretch stays last and keeps the buttons to the left; later inserts go at count() - 1,
    // just before it.
    layout_->addStretch();
}

void ButtonStrip::AddItem(const QString& key, const QString& caption)
{
    StripItem& item = model_.AddItem(key, caption);
    // The button stays enabled for Qt whatever the item's flag, so a click on
    // a greyed item still arrives.
    auto* button = new QToolButton(this);
    button->setObjectName(key);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The handler captures a copy of the key and looks the item up anew on each click.
    const QString itemKey = item.key;
    connect(button, &QToolButton::clicked, this, [this, itemKey] { Click(itemKey); });
    layout_->insertWidget(layout_->count() - 1, button);
    // Keyed by the item's address, so the model must keep each item where it is.
    buttons_.insert(&item, button);
    Refresh(item);
}

void ButtonStrip::AddSeparator()
{
    model_.AddSeparator();
    layout_->insertSpacing(layout_->count() - 1, 8);
}

void ButtonStrip::AddSubItem(const QString& parentKey, const QString& key, const QString& caption)
{
    StripItem& sub = model_.AddSubItem(parentKey, key, caption);
    RebuildMenu(*sub.parent);
}

void ButtonStrip::SetEnabled(const QString& key, bool enabled)
{
    StripItem& item = model_.Item(key);
    item.enabled = enabled;
    Refresh(item);
}

void ButtonStrip::SetVisible(const QString& key, bool visible)
{
    StripItem& item = model_.Item(key);
    item.visible = visible;
    Refresh(item);
}

void ButtonStrip::SetCaption(const QString& key, const QString& caption)
{
    StripItem& item = model_.Item(key);
    item.caption = caption;
    Refresh(item);
}

void ButtonStrip::SetToolTip(const QString& key, const QString& toolTip)
{
    StripItem& item = model_.Item(key);
    item.toolTip = toolTip;
    Refresh(item);
}

void ButtonStrip::Click(const QString& key)
{
    const StripItem& item = model_.Item(key);
    // A sub-item counts as enabled only if its parent is too; under a greyed parent its click
    // raises the disabled event.
    if (item.enabled && (!item.parent || item.parent->enabled))
        itemClick_.RaiseFromUser(*this, "ItemClick", item);
    else
        disabledItemClick_.RaiseFromUser(*this, "DisabledItemClick", item);
}

QToolButton* ButtonStrip::Button(const QString& key) const
{
    const StripItem* item = model_.Find(key);
    // Sub-items have no button of their own, so their keys give null, as unknown keys do.
    return item ? buttons_.value(item, nullptr) : nullptr;
}

void ButtonStrip::Refresh(const StripItem& item)
{
    if (item.parent)
    {
        RebuildMenu(*item.parent);
        return;
    }
    QToolButton* button = buttons_.value(&item, nullptr);
    if (!button)
        return;
    button->setText(item.caption);
    button->setToolTip(item.toolTip);
    button->setVisible(item.visible);
    // Starts from the strip's own palette, so enabling an item again removes the grey text.
    QPalette palette = this->palette();
    if (!item.enabled)
        palette.setColor(QPalette::ButtonText,
                         palette.color(QPalette::Disabled, QPalette::ButtonText));
    button->setPalette(palette);
    // The button's isEnabled() says nothing about the item's flag, so it is published as a
    // property.
    button->setProperty("itemEnabled", item.enabled);
}

void ButtonStrip::RebuildMenu(StripItem& item)
{
    QToolButton* button = buttons_.value(&item, nullptr);
    if (!button)
        return;
    QMenu* menu = button->menu();
    if (!menu)
    {
        menu = new QMenu(button);
        button->setMenu(menu);
        // Only the arrow opens the menu; the rest of the button still clicks the parent item.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    // The menu object is kept and refilled, so its actions last only until the next rebuild and
    // should not be held on to.
    menu->clear();
    for (const auto& sub : item.subItems)
    {
        QAction* action = menu->addAction(sub->caption);
        action->setObjectName(sub->key);
        action->setToolTip(sub->toolTip);
        action->setVisible(sub->visible);
        const QString subKey = sub->key;
        connect(action, &QAction::triggered, this, [this, subKey] { Click(subKey); });
    }
}

} // namespace gui
