#pragma once
// Installs the board model and component library as the older frame code's
// view of the board description (check_and_load, home position, the
// interface objects' lookups). Called once when the older code starts.

void install_board_access_for_frame();
