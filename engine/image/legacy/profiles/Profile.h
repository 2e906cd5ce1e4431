#pragma once
// CProfile: a one-dimensional grey-level signal of at most 2048 samples,
// taken along a straight line of an 8-bit grey image (each sample the mean of
// a short band across the line) or built from given values. A plain value
// object: no shared state, nothing allocated, owned by one thread at a time.
// Sample i of a sampled profile lies i pixel steps from the line's start.

#include <array>

class CImage;

inline constexpr int kProfileCapacity = 2048;

// The start values of the extremes' scans (the largest single-precision
// value), also what an empty profile answers.
inline constexpr double kProfileEmptyMaximum = -3.4028234663852886e38;
inline constexpr double kProfileEmptyMinimum = 3.4028234663852886e38;

class CProfile
{
public:
    CProfile() = default;

    // Creating operations: each replaces the whole content.
    CProfile& Clear();
    // count samples of value (a count below 1 gives an empty profile).
    CProfile& Fill(int count, double value);
    // Samples of image along the line from (x0, y0) to (x1, y1), each the mean
    // over `width` pixels across the line; a null or empty image gives an
    // empty profile.
    CProfile& ReadImageLine(const CImage* image, int x0, int y0, int x1, int y1, int width);
    // The first min(count, 2048) values; nothing from a null source.
    CProfile& SetFromDoubles(const double* values, int count);
    CProfile& SetFromInts(const int* values, int count);

    // The same sampling as ReadImageLine.
    void SampleImageLine(const CImage* image, int x0, int y0, int x1, int y1, int width);

    // (1, 3, 1) / 5 in place, (3, 1) / 4 at the ends; fewer than two samples
    // stay as they are.
    CProfile& Smooth();
    // Central differences (not halved) into out, 0 at both ends; out may be
    // this profile. Nothing when out is null.
    void Derivative(CProfile* out) const;
    // The first smallest (largest) sample; its index refined by
    // subsample_peak_offset goes to position (not within two samples of
    // either end).
    double Min(double& position) const;
    double Max(double& position) const;

    int Size() const { return count_; }
    // Sample i, or sample 0 for an index outside the profile.
    double& At(int i);
    double At(int i) const;
    const double* Samples() const { return samples_.data(); }

    CProfile& Assign(const CProfile& other);
    // Element-wise over the shorter of the two (the count becomes that).
    CProfile& Add(const CProfile& other);
    CProfile& Subtract(double value);
    CProfile& Multiply(double value);
    // Nothing when value is 0.
    CProfile& Divide(double value);
    // other's samples behind the own ones, as many as fit.
    CProfile& Append(const CProfile& other);
    CProfile& Reverse();
    // Least-squares line through (i, sample i); slope 0 and the mean (0 when
    // empty) as intercept for fewer than two samples.
    void FitLine(double& slope, double& intercept) const;
    // Graph on the frame's display: axis at y + 64, `scale` display pixels a
    // sample (1 to 20, otherwise nothing is drawn).
    void Draw(int x, int y, int scale) const;

private:
    std::array<double, kProfileCapacity> samples_{};
    int count_ = 0;
};

// d1 / (d1 + d2) - 0.5 with d1 = |b - a| and d2 = |c - b|, 0 when both are
// 0: the sub-sample offset of an extreme b between its neighbours a and c.
double subsample_peak_offset(double a, double b, double c);

// The grey value of image at the real position (x, y), bilinear over the
// four pixels from (trunc(x), trunc(y)); pixels outside the image count 0.
double bilinear_grey_at(const CImage* image, double x, double y);
