/*
 * Builds and searches the tree of strip items. Adding a keyed item goes through Keyed, which first
 * searches the whole tree, so a key is unique across the row and its drop-downs together. Lookups
 * walk the same tree through FindIn, and a sub-item's parent pointer leads back up to its owner.
 */
#include "gui/runtime/controls/buttonstrip/ButtonStripModel.h"

#include "gui/runtime/errors/RuntimeError.h"

namespace gui
{

namespace
{

StripItem* FindIn(const std::vector<std::unique_ptr<StripItem>>& items, const QString& key)
{
    for (const auto& item : items)
    {
        if (!item->separator && item->key.compare(key, Qt::CaseInsensitive) == 0)
            return item.get();
        // Depth first: an item's drop-down is searched before the next item in the row.
        if (StripItem* sub = FindIn(item->subItems, key))
            return sub;
    }
    return nullptr;
}

} // namespace

StripItem& ButtonStripModel::Keyed(std::vector<std::unique_ptr<StripItem>>& into,
                                   const QString& key, const QString& caption, StripItem* parent)
{
    if (key.isEmpty())
        Raise(kErrInvalidCall);
    if (Find(key))
        Raise(kErrKeyNotUnique);
    auto item = std::make_unique<StripItem>();
    item->key = key;
    item->caption = caption;
    item->parent = parent;
    into.push_back(std::move(item));
    // Each item has its own allocation, so this reference stays valid when the vector grows.
    return *into.back();
}

StripItem& ButtonStripModel::AddItem(const QString& key, const QString& caption)
{
    return Keyed(items_, key, caption, nullptr);
}

StripItem& ButtonStripModel::AddSeparator()
{
    auto item = std::make_unique<StripItem>();
    item->separator = true;
    items_.push_back(std::move(item));
    return *items_.back();
}

StripItem& ButtonStripModel::AddSubItem(const QString& parentKey, const QString& key,
                                        const QString& caption)
{
    // A missing parent raises here, before anything is added.
    StripItem& parent = Item(parentKey);
    return Keyed(parent.subItems, key, caption, &parent);
}

StripItem* ButtonStripModel::Find(const QString& key) const
{
    return key.isEmpty() ? nullptr : FindIn(items_, key);
}

StripItem& ButtonStripModel::Item(const QString& key) const
{
    return FoundItem(Find(key));
}

} // namespace gui
