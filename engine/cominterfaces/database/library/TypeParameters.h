#pragma once
// The 72 interface parameters of a device type (the deviceTypeParameters
// index order) and the library record parameters they stand for.

#include "engine/board/legacy/library/DeviceTypeRecord.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kyv::cominterfaces
{

constexpr int kInterfaceTypeParameters = 72;

// The record parameter of each interface index.
const std::array<int, kInterfaceTypeParameters>& InterfaceParameterMap();

// The record's parameters in interface order.
std::vector<std::int32_t> InterfaceParameters(const DeviceTypeRecord& record);

// Writes at most the 72 interface values into the record; -1 leaves a value.
void ApplyInterfaceParameters(DeviceTypeRecord& record, const std::vector<std::int32_t>& values);

} // namespace kyv::cominterfaces
