/*
 * Stores sums and sample counts per location name and vendor, and answers with averages. Insert
 * finds the name's slot by hashing and probing, and grows the table when the probes run out;
 * Lookup follows the same path without changing anything. First and Next share one cursor, so only
 * one iteration can run at a time, and growing sets it back to the start. Slots are never freed,
 * which lets a lookup stop at the first empty one.
 */
#include "engine/paste/refplanes/RefPlaneOffsetTable.h"

#include <algorithm>
#include <limits>

namespace
{

bool IsPrimeSize(std::uint32_t n)
{
    if (n < 2)
        return false;
    // The 64-bit product keeps d * d from wrapping for n near the 32-bit limit.
    for (std::uint32_t d = 2; static_cast<std::uint64_t>(d) * d <= n; ++d)
        if (n % d == 0)
            return false;
    return true;
}

int AverageOf(long long sum, long long count)
{
    // A sum of -7 over 2 samples gives -3. The clamp covers sums whose average does not fit an
    // int.
    if (count <= 0)
        return 0;
    const long long average = sum / count; // truncates toward zero
    return static_cast<int>(std::clamp<long long>(average, std::numeric_limits<int>::min(),
                                                  std::numeric_limits<int>::max()));
}

} // namespace

// Hash and Probe reduce modulo size_, so the one extra slot at the end stays empty and iteration
// merely passes over it.
RefPlaneOffsetTable::RefPlaneOffsetTable(int size)
    : slots_(static_cast<std::size_t>(std::max(size, 1)) + 1), size_(std::max(size, 1))
{
}

std::uint32_t RefPlaneOffsetTable::Hash(std::string_view name) const
{
    const std::uint32_t size = static_cast<std::uint32_t>(size_);
    std::uint32_t h = size;
    for (const char c : name)
    {
        // The character is widened as signed, so the hash does not depend on whether the
        // platform's char is signed. With size 10007, "A" hashes to 65 and "AB" to 65 * 33 + 66 =
        // 2211.
        const std::uint32_t value = static_cast<std::uint32_t>(static_cast<std::int8_t>(c));
        h = (h * 33u + value) % size;
    }
    return h % size;
}

std::uint32_t RefPlaneOffsetTable::Probe(std::uint32_t slot, std::uint32_t attempt) const
{
    return (slot + attempt * attempt) % static_cast<std::uint32_t>(size_);
}

std::size_t RefPlaneOffsetTable::FindSlot(std::string_view name, bool countCollisions)
{
    std::uint32_t slot = Hash(name);
    for (std::uint32_t k = 0; k < kMaxProbes; ++k)
    {
        if (k > 0)
        {
            // Each step starts from the previous slot, so the distances from the hashed slot add
            // up to 1, 5, 14, 30 and so on, modulo the size. FindExisting must step the same way
            // or it would miss stored names.
            slot = Probe(slot, k);
            if (countCollisions)
                ++collisions_;
        }
        const Entry& entry = slots_[slot];
        if (entry.name.empty() || entry.name == name)
            return slot;
    }
    return std::string::npos;
}

std::size_t RefPlaneOffsetTable::FindExisting(std::string_view name) const
{
    if (name.empty())
        return std::string::npos;
    std::uint32_t slot = Hash(name);
    for (std::uint32_t k = 0; k < kMaxProbes; ++k)
    {
        if (k > 0)
            slot = Probe(slot, k);
        const Entry& entry = slots_[slot];
        // Nothing is ever removed, so a free slot ends the name's path.
        if (entry.name.empty())
            return std::string::npos;
        if (entry.name == name)
            return slot;
    }
    return std::string::npos;
}

void RefPlaneOffsetTable::Grow()
{
    // Takes the first prime from twice the size plus one: 7 gives 15, then 17.
    std::uint32_t next = static_cast<std::uint32_t>(size_) * 2u + 1u;
    while (!IsPrimeSize(next))
        ++next;
    // Every slot depends on the size, so the entries are taken out and placed again one by one. If
    // a nested Grow happens, it moves those already placed, while the rest wait in this call's
    // local list.
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(static_cast<std::size_t>(next) + 1, Entry{});
    size_ = static_cast<int>(next);
    cursor_ = 0;
    ++growths_;
    for (Entry& entry : old)
    {
        if (entry.name.empty())
            continue;
        std::size_t slot = FindSlot(entry.name, false);
        while (slot == std::string::npos)
        {
            // Practically unreachable at twice the size; grow again.
            Grow();
            slot = FindSlot(entry.name, false);
        }
        slots_[slot] = std::move(entry);
    }
}

bool RefPlaneOffsetTable::Insert(const std::string& name, const std::string& secondText, int offset,
                                 int secondValue, int vendor)
{
    // An empty name marks a free slot, so storing one would leave its values unreachable.
    if (vendor < 0 || name.empty())
        return false;
    std::size_t slot = FindSlot(name, true);
    while (slot == std::string::npos)
    {
        Grow();
        // Collisions are counted only on the first search, not on the repeats after growing.
        slot = FindSlot(name, false);
    }
    Entry& entry = slots_[slot];
    if (entry.name.empty())
    {
        entry.name = name;
        entry.secondText = secondText;
        ++entryCount_;
    }
    auto values = std::find_if(entry.vendors.begin(), entry.vendors.end(),
                               [&](const VendorValues& v) { return v.vendor == vendor; });
    if (values == entry.vendors.end())
    {
        entry.vendors.push_back(VendorValues{vendor, 0, 0, 0});
        values = std::prev(entry.vendors.end());
    }
    values->offsetSum += offset;
    values->secondSum += secondValue;
    ++values->count;
    return true;
}

int RefPlaneOffsetTable::Lookup(std::string_view name, int vendor) const
{
    const std::size_t slot = FindExisting(name);
    if (slot == std::string::npos)
        return 0;
    for (const VendorValues& values : slots_[slot].vendors)
        if (values.vendor == vendor)
            return AverageOf(values.offsetSum, values.count);
    return 0;
}

bool RefPlaneOffsetTable::First(int vendor, Averages& out)
{
    cursor_ = 0;
    return Next(vendor, out);
}

bool RefPlaneOffsetTable::Next(int vendor, Averages& out)
{
    for (; cursor_ < slots_.size(); ++cursor_)
    {
        const Entry& entry = slots_[cursor_];
        if (entry.name.empty())
            continue;
        for (const VendorValues& values : entry.vendors)
        {
            if (values.vendor != vendor)
                continue;
            out.name = entry.name;
            out.secondText = entry.secondText;
            out.offset = AverageOf(values.offsetSum, values.count);
            out.second = AverageOf(values.secondSum, values.count);
            // Step past the slot before returning, or the next call would give the same one again.
            ++cursor_;
            return true;
        }
    }
    return false;
}

int RefPlaneTableSizeFor(int locations)
{
    // The limits are inclusive: 10000 locations give 10007 and 10001 give 20011. Above 40000 the
    // size stays 50021 and Insert grows the table if needed.
    if (locations <= 10000)
        return 10007;
    if (locations <= 20000)
        return 20011;
    if (locations <= 30000)
        return 30011;
    if (locations <= 40000)
        return 40009;
    return 50021;
}
