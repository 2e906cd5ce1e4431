#pragma once
// The older code's current device name: the location the error navigation
// showed last, or the one the client drew results for. A 52-byte field in
// the older code; kept in the older results module under its lock.

#include <cstddef>
#include <string>

inline constexpr std::size_t kCurrentDeviceNameRoom = 52;

std::string current_device_name();
// The name becomes current; a name of kCurrentDeviceNameRoom characters or
// more is refused (logged under `caller`, nothing changed): false.
bool set_current_device_name(const std::string& name, const char* caller);
// Whether a location name from a client fits the older code's name fields;
// when not, logged under `caller`: false.
bool fits_device_name_field(const std::string& name, const char* caller);
// The given name, or the current device name when it is empty.
std::string named_or_current_device(const std::string& name);
