#pragma once
// Installs the board model and component library as the older frame code's
// view of the board description (check_and_load, home position, the
// interface objects' lookups) while the returned handle lives. Called once
// when the older code starts.

#include "engine/frame/links/OlderCodeLinks.h"

LinkInstallation<OlderBoardAccess> install_board_access_for_frame();
