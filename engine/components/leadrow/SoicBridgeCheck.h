#pragma once
// Whether a small box between two leads is crossed by solder: every line
// across the gap (columns of a wide box, rows of a tall one) holds more
// bright pixels than allowed, or, with the type's span percentage set, one
// bright blob spans the box.

// 1 bridged, 0 not. direction -1 chooses from the box's shape, 0 rows, 1
// columns; flag picks the direction of paste types (0 columns). dsp is not
// used. A box partly outside the image is clipped; one wholly outside is
// reported and not bridged.
int soic_bridge_check(int x1, int y1, int x2, int y2, int threshold, int dsp, int direction,
                      int flag);
