#pragma once
// Rulers whose band of averaged rows is first pulled back inside the image,
// and outlined on the display while image displays are on.

// Horizontal profile of n values from (x, y) into out, averaged over
// rowCount rows rowStep apart centred on y (get_h_ruler; direction -1
// reverses it). A band that would leave the image at the top or bottom gets
// row step 1; when even that leaves it, it becomes 3 rows at y = 1 or
// y = YS - 2. Unless the speed level suppresses image displays, the band is
// outlined in yellow. The result of get_h_ruler.
int get_h_ruler_clipped(int x, int y, int n, int* out, int direction, int rowStep, int rowCount);
