#pragma once
// The values of a device type record as its algorithm's descriptions see
// them, and the edit that writes them back.

#include "engine/cominterfaces/algorithm/AlgorithmTable.h"

struct DeviceTypeRecord;

namespace kyv::cominterfaces
{

// One value per description `mode` enables, in order, each with its
// position in the full list.
std::vector<AlgorithmValue> read_parameter_values(const DeviceTypeRecord& record,
                                                  const AlgorithmRow& algorithm, unsigned mode);

// Writes each value into the description at its index (integers, choices,
// texts and booleans; a -1 here is a value). Values whose index is
// outside the list, whose kind is not the description's, or whose
// description is read-only are skipped. The number of values written.
int write_parameter_values(DeviceTypeRecord& record, const AlgorithmRow& algorithm,
                           const std::vector<AlgorithmValue>& values);

} // namespace kyv::cominterfaces
