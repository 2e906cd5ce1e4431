#pragma once
// Arrays of a fixed-size D-Bus type moved in one step: the message's bytes
// are copied as one block instead of being read or written element by
// element (a 10 MB array costs about a memcpy, not millions of calls).

#include <sdbus-c++/sdbus-c++.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kyv::bus::bulk
{

// Reads the array of `letter` ('n', 'i', 'd' or 'y'; T the matching type) at
// the message's read position; false when there is no such array.
bool ReadArray(sdbus::Message& message, std::vector<std::int16_t>& values);
bool ReadArray(sdbus::Message& message, std::vector<std::int32_t>& values);
bool ReadArray(sdbus::Message& message, std::vector<double>& values);
bool ReadArray(sdbus::Message& message, std::vector<std::uint8_t>& values);
// An array of booleans ('b'), as VARIANT_BOOL values (-1, 0); element by
// element, as sd-bus checks each boolean.
bool ReadBoolArray(sdbus::Message& message, std::vector<std::int16_t>& values);

// Appends the values as one array; throws sdbus::Error when the message
// refuses it.
void AppendArray(sdbus::Message& message, std::span<const std::int16_t> values);
void AppendArray(sdbus::Message& message, std::span<const std::int32_t> values);
void AppendArray(sdbus::Message& message, std::span<const double> values);
void AppendArray(sdbus::Message& message, std::span<const std::uint8_t> values);
// VARIANT_BOOL values as booleans ('b': every non-zero value is true),
// element by element.
void AppendBoolArray(sdbus::Message& message, std::span<const std::int16_t> values);

} // namespace kyv::bus::bulk
