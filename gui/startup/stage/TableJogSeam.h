#pragma once
// Offers the shared dialogs (the draggable region) the table jog at the
// display's edge, General.JogXYTable with the dragging flag, for the
// program's life.

#include "gui/runtime/links/Seam.h"

namespace gui
{

[[nodiscard]] SeamInstallation InstallTableJog();

} // namespace gui
