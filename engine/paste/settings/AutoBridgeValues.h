#pragma once
// "data\AutoBridgeConfig.xml" as the preference pages' value lists. A file
// that is missing, or present but not parseable, gets its own default lines
// first (never the board settings' default, which does not fit it).

#include "engine/paste/settings/XmlValueLists.h"

namespace kyv::paste
{

XmlValueLists ReadAutoBridgeConfig();
// False when a tag or value is refused or the file cannot be written.
bool WriteAutoBridgeConfig(const XmlValueLists& lists);

} // namespace kyv::paste
