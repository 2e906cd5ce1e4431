#pragma once
// The older code's fiducial-inspection options that the production screen
// sets: whether fiducials are inspected, and whether only once. Each is 0 or
// 1; any thread may read or set them.

int inspect_fids_flag();
void set_inspect_fids_flag(int flag);
int inspect_fids_once_only_flag();
void set_inspect_fids_once_only_flag(int flag);
