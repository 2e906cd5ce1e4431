#pragma once
// Measuring for training: the spot classifier that decides whether a round
// spot (a fiducial) is bright or dark and fits a circle to its edges, and
// the measure of a rectangular component body's sides inside a box. Both
// read the older code's current image.

class CSpotClassifier
{
public:
    CSpotClassifier(int width, int height);
    virtual ~CSpotClassifier() = default;

    // Classifies the spot around (x, y) of an image of the classifier's size
    // (rows `pitch` bytes apart; 0 means the width); the radius.
    int Classify(const unsigned char* image, int x, int y, int pitch = 0);
    // Fits the circle through three of the edge points found about (x, y);
    // 0 (radius 10) when a direction pair found no edge, else 1.
    int FitCircle(int x, int y);
    int GetRadius() const { return radius_; }
    int Polarity() const { return polarity_; }
    int CentreX() const { return centreX_; }
    int CentreY() const { return centreY_; }

private:
    // The distance to the edge along one walk, or 0 when none was found.
    int Walk(const unsigned char* image, int pitch, int x, int y, int dx, int dy, int slot) const;

    unsigned char polarity_ = 0;
    int radius_ = 0;
    int centreX_ = 0;
    int centreY_ = 0;
    int height_ = 0;
    int width_ = 0;
    int edges_[4] = {0, 0, 0, 0};
};

// The older code's entries: classify at (x, y) of the current image and keep
// radius and polarity; the kept radius in scale units; the kept polarity.
int spot_classify(int x, int y, int ignored);
int spot_radius_scaled();
int spot_polarity();

// The two sides of the rectangular body inside the box (pixels): the first
// along the measured length, the second across it. 1 when the box is not
// wider than it is high, else 0.
int measure_body_box(int x0, int y0, int x1, int y1, int draw, int* side1, int* side2);

// Nearest integer, halves away from zero.
int round_half_away(double value);
