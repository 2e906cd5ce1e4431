#pragma once
// The window runtime's keyed collection: items in insertion order, each with
// an optional text key compared without regard to letter case. Adding a key
// that is present raises error 457; asking for a missing key or an index
// outside 1..Count raises error 5 (as the collection does).

#include "gui/runtime/errors/RuntimeError.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace gui
{

template <class T> class KeyedCollection
{
public:
    int Count() const { return static_cast<int>(items_.size()); }

    void Add(T item, const QString& key = {})
    {
        if (!key.isEmpty() && Find(key) >= 0)
            Raise(kErrDuplicateKey);
        items_.push_back({key, std::move(item)});
    }

    bool Contains(const QString& key) const { return Find(key) >= 0; }

    // By key or by 1-based index.
    T& Item(const QString& key) { return items_[static_cast<std::size_t>(Existing(key))].second; }
    T& Item(int index) { return items_[static_cast<std::size_t>(Position(index))].second; }

    void Remove(const QString& key) { items_.erase(items_.begin() + Existing(key)); }
    void Remove(int index) { items_.erase(items_.begin() + Position(index)); }
    void Clear() { items_.clear(); }

    // The key of the item at a 1-based index (empty when it has none).
    const QString& KeyAt(int index) const
    {
        return items_[static_cast<std::size_t>(Position(index))].first;
    }

private:
    int Find(const QString& key) const
    {
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (!items_[i].first.isEmpty() &&
                items_[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        return -1;
    }
    int Existing(const QString& key) const
    {
        const int position = key.isEmpty() ? -1 : Find(key);
        if (position < 0)
            Raise(kErrInvalidCall);
        return position;
    }
    int Position(int index) const
    {
        if (index < 1 || index > Count())
            Raise(kErrInvalidCall);
        return index - 1;
    }

    std::vector<std::pair<QString, T>> items_;
};

} // namespace gui
