#pragma once
// The border tracer of a bright blob in the current grey image (vram) and
// the one-step follower of a dark region. Directions: 'u' up the left edge
// of a pixel, 'r' right along its top, 'd' down its right edge, 'l' left
// along its bottom; the region lies on the right of the way travelled.
// Pixels outside the image count as outside the region.

struct BorderTrace
{
    int area = 0;
    int perimeter = 0;
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    double centroidX10 = 0;
    double centroidY10 = 0;
};

inline constexpr int kMaxBorderSteps = 4001;

// Traces the outer border of the region of pixels >= threshold from (x, y)
// in direction dir; flags 2 draws every pixel visited. The end point bounds
// nothing. Returns the enclosed area (holes included) and fills out.
int trace_blob_border(int x, int y, int endX, int endY, char dir, int flags, int threshold,
                      int spare, BorderTrace* out);
// One step over the region of pixels <= threshold of image (XS x YS, rows
// image_pitch apart): the new direction, 0 when the neighbourhood
// contradicts the direction.
char border_step(char dir, const unsigned char* image, int* x, int* y, int threshold);
