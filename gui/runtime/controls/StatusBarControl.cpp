/*
 * Builds a row of sunken labels in a horizontal layout and finds them again by position or key.
 * The index lookup in Panel does the range check for the other index-based methods, so a wrong
 * index leaves the bar unchanged or yields an empty result. A panel's text and picture share one
 * QLabel, so setting either replaces the other.
 */
#include "gui/runtime/controls/StatusBarControl.h"

#include <QHBoxLayout>

namespace gui
{

StatusBarControl::StatusBarControl(const char* designName, QWidget* parent)
    : QWidget(parent), layout_(new QHBoxLayout(this))
{
    setObjectName(QString::fromLatin1(designName));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
}

int StatusBarControl::AddPanel(const QString& key, const QString& toolTip, int widthPixels)
{
    auto* label = new QLabel(this);
    // Taken before the panel is stored, so the first panel gets 1.
    const int index = PanelCount() + 1;
    label->setObjectName(objectName() + QStringLiteral("_Panel") + QString::number(index));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setToolTip(toolTip);
    if (widthPixels > 0)
        label->setFixedWidth(widthPixels);
    // A panel without a fixed width gets stretch 1 and shares the space the fixed ones leave.
    layout_->addWidget(label, widthPixels > 0 ? 0 : 1);
    panels_.push_back({key, label});
    return index;
}

QLabel* StatusBarControl::Panel(int index) const
{
    if (index < 1 || index > PanelCount())
        return nullptr;
    return panels_[static_cast<std::size_t>(index - 1)].label;
}

QLabel* StatusBarControl::Panel(const QString& key) const
{
    // An empty key matches nothing, so panels added without a key are reached by index only; among
    // duplicate keys the first wins.
    for (const Entry& entry : panels_)
        if (!key.isEmpty() && entry.key == key)
            return entry.label;
    return nullptr;
}

QString StatusBarControl::Key(int index) const
{
    return Panel(index) ? panels_[static_cast<std::size_t>(index - 1)].key : QString();
}

void StatusBarControl::SetText(int index, const QString& text)
{
    if (QLabel* panel = Panel(index))
        panel->setText(text);
}

void StatusBarControl::SetToolTip(int index, const QString& toolTip)
{
    if (QLabel* panel = Panel(index))
        panel->setToolTip(toolTip);
}

void StatusBarControl::SetPicture(int index, const QPixmap& picture)
{
    QLabel* panel = Panel(index);
    if (!panel)
        return;
    if (picture.isNull())
        panel->setPixmap(QPixmap());
    else
        panel->setPixmap(picture);
}

bool StatusBarControl::HasPicture(int index) const
{
    const QLabel* panel = Panel(index);
    return panel && !panel->pixmap().isNull();
}

QRect StatusBarControl::PanelRect(int index) const
{
    const QLabel* panel = Panel(index);
    if (!panel)
        return {};
    // Runs any pending layout first, or the rectangle could be that from before a panel was added
    // or the bar resized.
    layout_->activate();
    return panel->geometry();
}

} // namespace gui
