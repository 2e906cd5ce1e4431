#pragma once
// The globals the training assistant sets and the device-type windows read:
// the kind of item it lists (a Designator: 0 locations, 1 part numbers,
// 2 shapes) and the key letters of the folder whose device types it lists
// (empty until it lists one; the new-device-type window refuses a name that
// folder holds).

#include <QString>

namespace gui
{

extern int trainingItemType;
extern QString selectedAlgorithmFolder;

} // namespace gui
