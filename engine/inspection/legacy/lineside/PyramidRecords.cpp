/*
 * Gathers placement offsets and error counts per key, such as a feeder or part number, in a fixed
 * hash table with open addressing. add_pyramid_record corrects the offset directions and feeds one
 * sample to accumulate_pyramid_data under several keys: the feeder, its prefixes and the extra
 * names the settings ask for. Running sums are kept, not the samples. The table is one shared
 * PyramidState; accumulate_pyramid_data and find_pyramid_record lock it themselves, while
 * clear_pyramid_slots takes no lock and leaves that to its caller.
 */
#include "engine/inspection/legacy/lineside/PyramidState.h"

#include "engine/inspection/legacy/board/ScanLog.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

constexpr const char* kAccumulate = "accumulate_pyramid_data";

std::uint32_t LittleEndianWord(const unsigned char* bytes)
{
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

// The slot of `key`: its own, or the first free one along the probe; -1
// when one whole cycle found neither.
int SlotOf(const PyramidState& state, const std::string& key)
{
    const int home = pyramid_home_slot(key);
    // The probe reaches every slot only if kPyramidProbeStep and kPyramidSlots share no factor. An
    // empty slot ends the search, so emptying a single record would hide keys stored further along
    // its path; clear_pyramid_slots empties them all together.
    for (int probe = 0; probe < kPyramidSlots; ++probe)
    {
        const int slot = (home + probe * kPyramidProbeStep) % kPyramidSlots;
        const std::string& held = state.slots[static_cast<std::size_t>(slot)].key;
        if (held.empty() || held == key)
            return slot;
    }
    return -1;
}

// The two sums are enough for mean and spread: samples 2 and 4 give 6 and 20, so with n = 2 the
// mean is 3 and the variance 20 / 2 - 9 = 1.
void AddSample(double value, double& sum, double& sumOfSquares)
{
    sum += value;
    sumOfSquares += value * value;
}

// Bit 0 of the flags, or a type starting with n, d, u or l, keeps a sample out of the sums. So
// does a null or empty type, because strchr also matches the terminating zero.
bool CountsOffsets(const char* type, int flags)
{
    const char first = type != nullptr ? type[0] : '\0';
    return std::strchr("ndul", first) == nullptr && (flags & 1) == 0;
}

// The key before the first `separator`, when the key holds one.
void RecordPrefix(const std::string& feeder, char separator, double x, double y, int rotation,
                  int flags, const char* type, int height, int area, int volume)
{
    const std::size_t at = feeder.find(separator);
    if (at == std::string::npos)
        return;
    const std::string prefix = feeder.substr(0, at);
    // accumulate_pyramid_data takes area before height, the reverse of this function's own order.
    // An empty prefix, as from "-3", is ignored there.
    accumulate_pyramid_data(prefix.c_str(), x, y, rotation, flags, type, kPyramidFeeder, area,
                            height, volume);
}

} // namespace

PyramidState& pyramid_state()
{
    static PyramidState state;
    return state;
}

void clear_pyramid_slots(PyramidState& state)
{
    for (PyramidKeyRecord& record : state.slots)
        record = PyramidKeyRecord{};
}

// Hashes the first 20 bytes, padded with zeros, in unsigned arithmetic that may wrap. Key "A"
// gives 65 + 30 = 95, then modulo kPyramidSlots. Longer keys that agree in those bytes share a
// home slot and are told apart by the probe in SlotOf, which compares whole keys.
int pyramid_home_slot(const std::string& key)
{
    unsigned char bytes[20] = {};
    std::memcpy(bytes, key.data(), std::min<std::size_t>(key.size(), sizeof bytes));
    const std::uint32_t h = LittleEndianWord(bytes) + 7u * LittleEndianWord(bytes + 4) +
                            127u * LittleEndianWord(bytes + 8) +
                            1023u * LittleEndianWord(bytes + 12) +
                            5u * LittleEndianWord(bytes + 16) + 30u;
    return static_cast<int>(h % kPyramidSlots);
}

int accumulate_pyramid_data(const char* key, double x, double y, double rotation, int flags,
                            const char* type, int category, double area, double height,
                            double volume)
{
    std::string text = key != nullptr ? key : "";
    if (text.empty())
        return 0; // a location without a feeder has no feeder record
    if (text.size() > static_cast<std::size_t>(kPyramidKeyLimit))
    {
        SCAN_LOG(kAccumulate, "pyramid key cut to %d characters: <%.40s...>", kPyramidKeyLimit,
                 text.c_str());
        // Keys that differ only beyond the limit share one record from here on.
        text.resize(kPyramidKeyLimit);
    }
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    const int slot = SlotOf(state, text);
    if (slot < 0)
    {
        SCAN_LOG(kAccumulate, "pyramid table full (%d keys): sample of <%s> dropped", kPyramidSlots,
                 text.c_str());
        // The result is the same 0 as for a stored sample; only the log tells of the dropped one.
        return 0;
    }
    PyramidKeyRecord& record = state.slots[static_cast<std::size_t>(slot)];
    // Writing the key is what claims a free slot.
    record.key = text;
    SCAN_LOG(kAccumulate, "pyramid data: <%s> i= %4d, ty=<%s>", text.c_str(), slot,
             type != nullptr ? type : "");
    if (CountsOffsets(type, flags))
    {
        AddSample(x, record.sumX, record.sumXX);
        AddSample(y, record.sumY, record.sumYY);
        AddSample(rotation, record.sumRotation, record.sumRotation2);
        AddSample(height, record.sumHeight, record.sumHeight2);
        AddSample(area, record.sumArea, record.sumArea2);
        AddSample(volume, record.sumVolume, record.sumVolume2);
        record.n += 1;
    }
    // This counts every stored sample, while n counts only those in the sums, so a mean has to
    // divide by n.
    ++record.inspections;
    // The last sample decides: if a part number and a feeder have the same text, they share a
    // record and its category follows the latest call.
    record.category = category;
    // One failure per sample, however many bits are set: flags 6 add one failure and raise the
    // counts of bits 1 and 2. Bits from kPyramidErrorBits upwards show only in failures.
    if (flags != 0)
        ++record.failures;
    for (int bit = 0; bit < kPyramidErrorBits; ++bit)
        if ((flags & (1 << bit)) != 0)
            ++record.bitCounts[static_cast<std::size_t>(bit)];
    return 0;
}

int add_pyramid_record(const char* feeder, int x, int y, int rotation, int flags, const char* type,
                       const char* partNumber, const char* fourthKey, int height, int area,
                       int volume)
{
    const PyramidSettings settings = get_pyramid_settings();
    if (settings.flags == 0 || (type != nullptr && type[0] == 'n'))
        return 0;
    // Offsets of machines built the other way round are turned back to the
    // board's own directions (negating INT_MIN would overflow: as doubles).
    double dx = x, dy = y;
    // The switches are separate bits, 2 for y and 8 for x: with 10 both turn, and (3, -4) becomes
    // (-3, 4). The rotation is passed on unchanged.
    if ((settings.orientationSwitches & 2) != 0)
        dy = -dy;
    if ((settings.orientationSwitches & 8) != 0)
        dx = -dx;
    const std::string key = feeder != nullptr ? feeder : "";
    accumulate_pyramid_data(key.c_str(), dx, dy, rotation, flags, type, kPyramidFeeder, area,
                            height, volume);
    // Feeder "A-1_2" is recorded as itself, as "A" and as "A-1". Each call locks the table
    // separately, so a reader on another thread may see only some of them updated.
    RecordPrefix(key, '-', dx, dy, rotation, flags, type, height, area, volume);
    RecordPrefix(key, '_', dx, dy, rotation, flags, type, height, area, volume);
    // Each category value is also the settings bit that switches it on. A null or empty name is
    // dropped by accumulate_pyramid_data.
    const std::pair<int, const char*> extra[] = {
        {kPyramidType, type}, {kPyramidPartNumber, partNumber}, {kPyramidFourthKey, fourthKey}};
    for (const auto& [category, name] : extra)
        if ((settings.flags & category) != 0)
            accumulate_pyramid_data(name, dx, dy, rotation, flags, type, category, area, height,
                                    volume);
    return 1;
}

// Returns a copy, which stays valid after the lock is released; an unknown key gives a default
// record. The key is compared as given, so one longer than kPyramidKeyLimit has to be cut to that
// length first to match its stored form.
PyramidKeyRecord find_pyramid_record(const std::string& key)
{
    PyramidState& state = pyramid_state();
    std::lock_guard lock(state.mutex);
    for (const PyramidKeyRecord& record : state.slots)
        if (!record.key.empty() && record.key == key)
            return record;
    return {};
}
