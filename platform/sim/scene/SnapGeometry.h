#pragma once
// Where a snap's pixels lie on the board: the board corner (lowest x and y)
// that each pixel sees, and the pixels whose footprint a rectangle of the
// board may reach. The picture's rows run down the board (board Y falls from
// row to row, as the engine reads a snap); a skewed camera turns the picture
// about its centre.

#include <vector>

namespace kyv::sim
{

class SnapGeometry
{
public:
    // A picture of width x height pixels whose centre sees board point
    // (centreX, centreY), each pixel sizeX x sizeY board microns, the camera
    // turned by skewRadians.
    SnapGeometry(int width, int height, double centreX, double centreY, double sizeX, double sizeY,
                 double skewRadians);

    struct Point
    {
        double x = 0;
        double y = 0;
    };

    // The board corner that pixel (x, y) sees; its footprint is that corner
    // plus [0, sizeX) x [0, sizeY).
    Point BoardCorner(int x, int y) const;
    // The board corners of row y's pixels, as BoardCorner gives them, into
    // xs and ys (width entries each): one call a row, not a pixel.
    void RowCorners(int y, double* xs, double* ys) const;

    // Marks (sets to 1) every pixel whose footprint may overlap the board
    // rectangle [x1, x2] x [y1, y2], and a pixel more all round; `mask` holds
    // width * height entries, row by row. Leaves the others as they are.
    void MarkReach(std::vector<unsigned char>& mask, double x1, double y1, double x2,
                   double y2) const;

private:
    int width_;
    int height_;
    double centreX_;
    double centreY_;
    double sizeX_;
    double sizeY_;
    bool skewed_;
    double cosSkew_;
    double sinSkew_;
};

} // namespace kyv::sim
