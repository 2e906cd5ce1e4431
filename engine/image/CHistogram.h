#pragma once
// CHistogram: 256-bin grey-level histogram of a rectangle of an 8-bit CImage
// and the statistics derived from it, restricted to a bin range and trimmed
// by fractions, computed lazily.

class CImage;

class CHistogram
{
public:
    CHistogram(const CImage* image, int x, int y, int width, int height);

    // Counts the rectangle (clipped to the image) and computes the statistics.
    void Accumulate();
    void ClearBins();

    bool SetRange(int first, int last);
    bool SetRobustRange(double low, double high);
    bool SetRobustRangeByCounts(double low, double high);

    double GetMean();
    double GetMedian();
    double GetStdDev();
    double GetSkewness();
    double GetKurtosis();
    int GetRobustLow();
    int GetRobustHigh();
    int GetCount();
    int GetMode();
    double GetVariance();
    double GetUniformity();

    void Calculate();

    // Draws the histogram with its axes, 128 pixels high and 256 wide, with
    // the top-left corner at (x, y) of the frame's display: bars in red,
    // axes and scale ticks in green, every 50th level labelled in white.
    void Draw(int x, int y);

    int Bin(int grey) const { return m_bins[grey & 0xFF]; }
    int FirstBin() const { return m_firstBin; }
    int LastBin() const { return m_lastBin; }

private:
    // Counts the rectangle (clipped to the image) into the bins; the number
    // of pixels counted.
    int CountRectangle();
    bool Occupied(int grey) const { return m_bins[grey] > m_countThreshold; }
    void Refresh();
    static bool CheckRobustArguments(double low, double high);

    double m_robustLowFraction = 0.0;
    double m_robustHighFraction = 1.0;
    int m_firstBin = 0;
    int m_lastBin = 255;
    int m_countThreshold = 0;
    double m_mean = 0;
    double m_median = 0;
    int m_mode = 0;
    double m_stdDev = 0;
    double m_variance = 0;
    int m_robustHigh = 0;
    int m_robustLow = 0;
    double m_skewness = 0;
    double m_kurtosis = 0;
    double m_uniformity = 0;
    int m_count = 0;
    bool m_stale = true;
    int m_bins[256] = {};
    // The lowest and highest grey levels the counted rectangle holds (256 and
    // -1 for none): the walks over the bins start there, where their answers
    // are the ones they give from the ends of the grey range.
    int m_lowestCounted = 256;
    int m_highestCounted = -1;
    double m_partialLowAmount = 0;
    double m_partialHighAmount = 0;
    int m_partialLowBin = 0;
    int m_partialHighBin = 0;
    const CImage* m_image;
    int m_x;
    int m_y;
    int m_width;
    int m_height;
};
