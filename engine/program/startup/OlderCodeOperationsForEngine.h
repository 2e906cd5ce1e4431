#pragma once
// Fills the operation fields of the older code's services record with the
// image, inspection and saved-image operations (and clears them again).

void install_older_code_operations();
void remove_older_code_operations();
