#pragma once
// The task chooser's way to the engineer level: the login window, shown in
// the normal state.

#include "gui/runtime/links/Seam.h"

namespace gui
{

// Installs the login as the engineer level for as long as the handle lives.
[[nodiscard]] SeamInstallation InstallLoginLevel();

} // namespace gui
