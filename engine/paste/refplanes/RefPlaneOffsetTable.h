#pragma once
// The height offsets of a board's locations for every bare-board vendor: an
// open-addressing hash table keyed by location name (quadratic probing,
// steps 1, 4, 9, ... from the hashed slot), whose slots keep the values per
// vendor, so a location one vendor's file lacks never moves another
// vendor's values. A name that finds no slot within 100 probes grows the
// table instead of being dropped. No lock: the reference-plane manager
// serialises its use.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class RefPlaneOffsetTable
{
public:
    static constexpr std::uint32_t kMaxProbes = 100;

    // One vendor's values under a name: the sums and the number of
    // insertions (their averages are what the table answers and writes).
    struct VendorValues
    {
        int vendor = 0;
        long long offsetSum = 0;
        long long secondSum = 0;
        long long count = 0;
    };

    // One slot; an empty name marks a free slot.
    struct Entry
    {
        std::string name;
        std::string secondText; // of the first insertion under the name
        std::vector<VendorValues> vendors;
    };

    // What an iteration gives for one used slot.
    struct Averages
    {
        std::string name;
        std::string secondText;
        int offset = 0;
        int second = 0;
    };

    // `size` at least 1 (smaller is taken as 1).
    explicit RefPlaneOffsetTable(int size);

    std::uint32_t Hash(std::string_view name) const;
    std::uint32_t Probe(std::uint32_t slot, std::uint32_t attempt) const;

    // Adds one sample for (name, vendor); the second text is kept from the
    // first insertion under the name. False only for a negative vendor.
    bool Insert(const std::string& name, const std::string& secondText, int offset, int secondValue,
                int vendor);
    // The vendor's average offset for the name (truncated toward zero); 0
    // when the name or that vendor's values are missing.
    int Lookup(std::string_view name, int vendor) const;

    // Iteration over the used slots that hold values of `vendor`, in slot
    // order; false at the end.
    bool First(int vendor, Averages& out);
    bool Next(int vendor, Averages& out);

    int Size() const { return size_; }
    int EntryCount() const { return entryCount_; }
    std::uint32_t Collisions() const { return collisions_; }
    // Times the table grew because a name found no slot.
    int Growths() const { return growths_; }

private:
    // The slot of the name, or of the free slot it would take; npos when
    // neither lies within kMaxProbes probes.
    std::size_t FindSlot(std::string_view name, bool countCollisions);
    std::size_t FindExisting(std::string_view name) const;
    void Grow();

    std::uint32_t collisions_ = 0;
    std::vector<Entry> slots_;
    std::size_t cursor_ = 0;
    int size_ = 1;
    int entryCount_ = 0;
    int growths_ = 0;
};

// The table size for a board of `locations` locations: 10007, 20011, 30011,
// 40009 or 50021 by steps of 10000 locations.
int RefPlaneTableSizeFor(int locations);
