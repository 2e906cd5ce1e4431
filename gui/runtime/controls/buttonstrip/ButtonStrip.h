#pragma once
// The button strip of the windows: one row of ButtonStripModel items, each a
// button; an item with sub-items has a drop-down listing them, a separator
// is a gap. Choosing a sub-item in a drop-down is a click on that sub-item.
// A disabled item (or a sub-item of a disabled one) is drawn greyed and
// takes the user's click without running the item: it raises only the
// disabled click, where a window does what every click of the strip does.

#include "gui/runtime/controls/ControlEvent.h"
#include "gui/runtime/controls/buttonstrip/ButtonStripModel.h"

#include <QHash>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace gui
{

class ButtonStrip : public QWidget
{
public:
    explicit ButtonStrip(const char* designName, QWidget* parent = nullptr);

    // Building: each adds to the model and shows the item.
    void AddItem(const QString& key, const QString& caption);
    void AddSeparator();
    void AddSubItem(const QString& parentKey, const QString& key, const QString& caption);

    // The item of a key (also a sub-item); a missing key raises error 35601.
    const StripItem& Item(const QString& key) const { return model_.Item(key); }
    const ButtonStripModel& Model() const { return model_; }

    // Each raises error 35601 for a missing key.
    void SetEnabled(const QString& key, bool enabled);
    void SetVisible(const QString& key, bool visible);
    void SetCaption(const QString& key, const QString& caption);
    void SetToolTip(const QString& key, const QString& toolTip);

    // A click as the user makes it: the item's click when it is enabled,
    // else the disabled click.
    void Click(const QString& key);

    void OnItemClick(std::function<void(const StripItem&)> handler)
    {
        itemClick_.Connect(std::move(handler));
    }
    void OnDisabledItemClick(std::function<void(const StripItem&)> handler)
    {
        disabledItemClick_.Connect(std::move(handler));
    }

    // The button of a top-level item (for the screen and for tests); null for
    // a sub-item or a missing key.
    QToolButton* Button(const QString& key) const;

private:
    void Refresh(const StripItem& item);
    void RebuildMenu(StripItem& item);

    ButtonStripModel model_;
    QHBoxLayout* layout_;
    QHash<const StripItem*, QToolButton*> buttons_;
    ControlEvent<const StripItem&> itemClick_;
    ControlEvent<const StripItem&> disabledItemClick_;
};

} // namespace gui
