#pragma once
// Solder bridges from a chip's joints: from each joint the border of the
// dark region (pixels at or below the threshold) is followed outward over
// the larger of the two grey images; a border that leaves the joint's side
// a long way is a possible bridge. Board scan thread only.

// The sum of the two joints' bridge flags (track_bridge's), each reported
// on the console. Box (x0, y0, x1, y1), lead lengths, joint centres.
int check_chip_joint_bridges(int x0, int y0, int x1, int y1, int leadLengthX, int leadLengthY,
                             int joint1X, int joint1Y, int joint2X, int joint2Y, int ori,
                             int threshold);

// Follows the dark border over the box in the direction ('n', 'e', 's',
// 'w') from the box's side, between the stops along that side; the
// direction's flag ('n' 1, 'e' 2, 's' 4, 'w' 8) when the border left the
// side and ran for more than a quarter of the box across it, else 0. The box
// grown by 2 of vram_cache takes max(vram, vram2) first.
int track_bridge(int x0, int y0, int x1, int y1, int stopLow, int stopHigh, char direction,
                 int threshold);
