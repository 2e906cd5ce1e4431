#pragma once
// Small image operations of the transistor inspection on boxes of the
// XS x YS planes (rows XS bytes apart), each clipped to the image: a saved
// area put back later, pixel counts, the dark pixels of a box marked on the
// display, the boxes where two images differ, and the disc and ring means
// the solder-ball search judges them by.

#include <functional>
#include <vector>

// A box of an image saved and written back.
class SavedArea
{
public:
    void Save(const unsigned char* image, int x1, int y1, int x2, int y2);
    void Restore(unsigned char* image) const;

private:
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0; // end-exclusive, clipped
    std::vector<unsigned char> pixels_;
};

// The pixels of [x1, x2) x [y1, y2) the test accepts.
int transistor_count_pixels(const unsigned char* image, int x1, int y1, int x2, int y2,
                            const std::function<bool(int)>& accept);
// The pixels of [x1, x2) x [y1, y2) of vram darker than t, each set to 0 in
// gram; their number.
int transistor_mark_dark_pixels(int x1, int y1, int x2, int y2, int t);

// End-exclusive boxes of the 8-connected regions of [x1, x2) x [y1, y2)
// where the two images differ by more than `difference`.
struct DifferenceBox
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};
std::vector<DifferenceBox> compare_box_images(const unsigned char* a, const unsigned char* b,
                                              int x1, int y1, int x2, int y2, int difference);

// Mean grey of the box's inscribed disc (radius (width + height) / 4 about
// (radius, radius) from its corner); 0 when it holds no pixel.
int disc_mean(const unsigned char* image, const DifferenceBox& box);
// Mean of the disc's outer ring less the mean of its inside; 0 for an empty
// box.
int ring_contrast(const unsigned char* image, const DifferenceBox& box);
