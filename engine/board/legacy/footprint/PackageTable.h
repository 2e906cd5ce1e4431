#pragma once
// An open-addressing hash table of package records keyed by their Key name,
// probed quadratically over a prime number of slots (11 at the start). It
// grows to the next prime above twice its size once the entries inserted
// since the last growth reach half the slots. A removed entry stays in its
// slot marked Deleted, so a later insert of the same key reuses that slot.

#include "engine/board/legacy/footprint/PadInfo.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

enum class PackageSlotState
{
    Active = 0,
    Empty = 1,
    Deleted = 2
};

// The hash of a key: its first 20 bytes (zero-padded) as five little-endian
// words, weighted 1, 7, 127, 1023 and 5, summed modulo 2^32.
std::uint32_t package_key_hash(const char* key);
// The smallest odd number at or above from with no odd divisor from 3 up to
// its square root (from 23 gives 23, from 47 gives 47).
int next_package_table_size(int from);

template <class Record> class PackageTable
{
public:
    static constexpr int kStartSlots = 11;
    static constexpr int kMostSlots = 1 << 28;

    struct Slot
    {
        Record record;
        PackageSlotState state = PackageSlotState::Empty;
    };

    PackageTable() : slots_(kStartSlots) {}

    int Capacity() const { return static_cast<int>(slots_.size()); }
    const std::vector<Slot>& Slots() const { return slots_; }

    // The active record of the key, or null.
    const Record* Find(const char* key) const
    {
        const int i = Probe(key);
        return i >= 0 && slots_[Index(i)].state == PackageSlotState::Active
                   ? &slots_[Index(i)].record
                   : nullptr;
    }

    // False (table unchanged) when the key is already active. When the
    // growth cannot get its memory the table keeps its slots and stays
    // usable (the next insert tries again).
    bool Insert(const Record& record)
    {
        const int i = Probe(record.Name(PadInfo::kKey));
        if (i < 0 || slots_[Index(i)].state == PackageSlotState::Active)
            return false;
        slots_[Index(i)] = Slot{record, PackageSlotState::Active};
        if (++count_ >= Capacity() / 2)
            Grow();
        return true;
    }

    void Remove(const char* key)
    {
        const int i = Probe(key);
        if (i >= 0 && slots_[Index(i)].state == PackageSlotState::Active)
            slots_[Index(i)].state = PackageSlotState::Deleted;
    }

    void Replace(const Record& record)
    {
        Remove(record.Name(PadInfo::kKey));
        Insert(record);
    }

private:
    static std::size_t Index(int i) { return static_cast<std::size_t>(i); }

    // The slot that holds the key (whatever its state) or the empty slot
    // where it would go; -1 when neither turns up within one round of slots.
    int Probe(const char* key) const
    {
        const int capacity = Capacity();
        int i = static_cast<int>(package_key_hash(key) % static_cast<std::uint32_t>(capacity));
        for (int k = 0; k <= capacity; ++k)
        {
            const Slot& slot = slots_[Index(i)];
            if (slot.state == PackageSlotState::Empty ||
                std::strncmp(slot.record.Name(PadInfo::kKey), key, PadInfo::kNameSize) == 0)
                return i;
            i += 2 * (k + 1) - 1;
            while (i >= capacity)
                i -= capacity;
        }
        return -1;
    }

    void Grow()
    {
        if (Capacity() > kMostSlots / 2)
            return;
        std::vector<Slot> grown;
        try
        {
            grown.resize(Index(next_package_table_size(2 * Capacity() + 1)));
        }
        catch (const std::bad_alloc&)
        {
            return;
        }
        std::vector<Slot> old = std::move(slots_);
        slots_ = std::move(grown);
        count_ = 0;
        for (const Slot& slot : old)
            if (slot.state == PackageSlotState::Active)
                Insert(slot.record);
    }

    std::vector<Slot> slots_;
    int count_ = 0;
};
