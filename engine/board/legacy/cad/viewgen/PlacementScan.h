#pragma once
// View generation by scanning the sorted placement table: seed devices in
// table order open views of the usable size XV x YV, filled with the pending
// devices that fit, paste deposits first in each panel.

#include <string>

// Groups each fiducial-area device ("_f" after its first "_") with its two
// nearest same-parent devices within reach; the new device count.
int group_fiducial_parts(int count);
// The packing box of a device (its size, widened for "s" types at 0 or 180).
void pr1_div(int device, int* dx, int* dy);
// Writes the view file named like `fileName` with ".vew"; the number of
// views, or -1 when the file could not be written (the old file stays).
int scan_devs(const char* fileName);

namespace kyv::cad
{
// The text the scan wrote last and its counts, for its one writer.
struct ScanCounts
{
    int views = 0;
    int pasteViews = 0;
    int tooLarge = 0;
    int rows = 0;
};
ScanCounts last_scan_counts();
} // namespace kyv::cad
