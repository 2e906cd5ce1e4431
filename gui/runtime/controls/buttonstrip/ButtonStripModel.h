#pragma once
// The items of a button strip, apart from any widget: keyed items with a
// caption, a tool tip, enabled and visible flags, separators, and sub-items
// that an item lists in its drop-down. Keys are compared without regard to
// case; a key the strip does not hold raises error 35601, a second item with
// a key already held error 35602.

#include <QString>

#include <memory>
#include <vector>

namespace gui
{

struct StripItem
{
    QString key; // empty for a separator
    QString caption;
    QString toolTip;
    bool enabled = true;
    bool visible = true;
    bool separator = false;
    StripItem* parent = nullptr; // the item whose drop-down lists this one
    std::vector<std::unique_ptr<StripItem>> subItems;
};

class ButtonStripModel
{
public:
    StripItem& AddItem(const QString& key, const QString& caption);
    StripItem& AddSeparator();
    // A sub-item in the drop-down of the item parentKey.
    StripItem& AddSubItem(const QString& parentKey, const QString& key, const QString& caption);

    // The item or sub-item of that key; null when there is none.
    StripItem* Find(const QString& key) const;
    // As Find, but a missing key raises error 35601.
    StripItem& Item(const QString& key) const;

    // The top-level items and separators in their order.
    const std::vector<std::unique_ptr<StripItem>>& Items() const { return items_; }

private:
    StripItem& Keyed(std::vector<std::unique_ptr<StripItem>>& into, const QString& key,
                     const QString& caption, StripItem* parent);

    std::vector<std::unique_ptr<StripItem>> items_;
};

} // namespace gui
