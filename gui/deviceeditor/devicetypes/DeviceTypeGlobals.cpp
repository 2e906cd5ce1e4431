/*
 * Defines the two shared variables, initially 0 and an empty string.
 */
#include "gui/deviceeditor/devicetypes/DeviceTypeGlobals.h"

namespace gui
{

int trainingItemType = 0;
QString selectedAlgorithmFolder;

} // namespace gui
