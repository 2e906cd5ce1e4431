/*
 * Measures the laser line in an image window and updates the calibration and the camera's
 * integration time from the result. CalculateAndDisplayLaserValues drives the check: it validates
 * the window, measures and draws three sample strips, then scans the full width in strips of five
 * columns. The sample strips give the skew; the scan gives the mean centroid, width and peak. The
 * mean peak drives the integration time, whose changed flag then decides how the stored minimum
 * width is updated, so these steps must keep their order. The strip fields are shared and
 * overwritten by each MeasureStrip call.
 */
#include "engine/paste/laserline/LaserValues.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/legacy/profiles/Profile.h"
#include "engine/image/legacy/profiles/ProfileAnalyser.h"
#include "engine/paste/calibration/CCalPaste.h"
#include "engine/paste/calibration/Scales.h"
#include "engine/paste/links/CalibrationWindowLink.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{

constexpr int kCameraA402k = 2;
// A strip pixel counts towards the line above this grey level.
constexpr int kStripThreshold = 23;
// The factors 0.2 in MeasureStrip and the five-pixel sum and margins of 2 in MeasureAcrossImage
// are written for this value and must change with it.
constexpr int kStripColumns = 5;
// The right sample strip starts at imageWidth - 7, so a narrower image would give a negative
// column.
constexpr int kMinimumImageWidth = 7;

} // namespace

LaserValues::LaserValues(const ConfigSectionPtr& config, CCalPaste& calibration,
                         CalibrationWindowLink& frameStore)
    : calibration_(calibration), frameStore_(frameStore)
{
    ReadTolerances(config);
    a402k_ = frameStore_.CameraModel() == kCameraA402k;
    if (a402k_)
    {
        scaleX_ = 1.8375F;
        scaleY_ = 1.6855469F;
    }
}

void LaserValues::ReadTolerances(const ConfigSectionPtr& config)
{
    ConfigSectionPtr section =
        config ? config->GetSection("/Config/InspectionUnit/Inspection/Calibration")
               : ConfigSectionPtr();
    // Without the section the members keep their initial values, which equal the fallbacks below.
    if (!section)
        return;
    skewTolerance_ = section->GetIntValue("LaserSkewTolerance", 1);
    skewModerateTolerance_ = section->GetIntValue("LaserSkewModerateTolerance", 3);
    widthTolerance_ = section->GetIntValue("LaserWidthTolerance", 60);
    // Keeps a moderate band above the good one: a skew tolerance of 4 with a moderate one of 3
    // becomes 4 and 6.
    if (skewModerateTolerance_ < skewTolerance_)
        skewModerateTolerance_ = skewTolerance_ + 2;
}

bool LaserValues::WindowFits(int firstRow, int endRow, const unsigned char* image, int imageWidth,
                             int imageHeight) const
{
    if (!image || imageWidth < kMinimumImageWidth || imageHeight < 1)
        return false;
    // endRow is exclusive, so it may equal imageHeight. An empty window is accepted as well and
    // yields invalid strips.
    if (firstRow < 0 || endRow < firstRow || endRow > imageHeight)
        return false;
    // The whole image must be addressable as one buffer of int rows.
    const auto bytes =
        static_cast<std::uint64_t>(imageWidth) * static_cast<std::uint64_t>(imageHeight);
    return bytes <= static_cast<std::uint64_t>(PTRDIFF_MAX);
}

void LaserValues::MeasureStrip(int firstColumn, const unsigned char* image)
{
    const int rows = endRow_ - firstRow_;
    stripProfile_.assign(static_cast<std::size_t>(std::max(rows, 0)), 0);
    // A 64-bit sum is needed: a column of 5000 rows at level 255 already adds up to about 3.2
    // billion.
    long long weighted[kStripColumns] = {};
    long long sums[kStripColumns] = {};
    int maxima[kStripColumns] = {};
    int counts[kStripColumns] = {};
    const auto width = static_cast<std::ptrdiff_t>(imageWidth_);
    for (int row = firstRow_; row < endRow_; ++row)
    {
        const unsigned char* line = image + static_cast<std::ptrdiff_t>(row) * width + firstColumn;
        int& entry = stripProfile_[static_cast<std::size_t>(row - firstRow_)];
        for (int c = 0; c < kStripColumns; ++c)
        {
            const int pixel = line[c];
            // The profile takes in every pixel, also those below the threshold, so the graph shows
            // the background too.
            entry += pixel;
            if (pixel > kStripThreshold)
            {
                weighted[c] += static_cast<long long>(pixel) * row;
                sums[c] += pixel;
                maxima[c] = std::max(maxima[c], pixel);
                ++counts[c];
            }
        }
    }
    // A maximum of 0 means that no pixel of the column passed the threshold. One such column
    // invalidates the strip, which also keeps the division by sums[c] below from meeting a zero.
    const bool valid = std::all_of(maxima, maxima + kStripColumns, [](int m) { return m != 0; });
    if (!valid)
    {
        stripCentroid_ = -1.0;
        stripWidth_ = -1.0;
        stripPeak_ = -1;
        return;
    }
    int maximumSum = 0;
    long long rowSum = 0;
    int countSum = 0;
    for (int c = 0; c < kStripColumns; ++c)
    {
        maximumSum += maxima[c];
        // Dropping the fraction per column leaves a centroid in steps of 0.2 rows: column results
        // 300, 300, 301, 301 and 302 give 300.8.
        rowSum += weighted[c] / sums[c]; // whole rows
        countSum += counts[c];
    }
    stripPeak_ = maximumSum / kStripColumns;
    stripCentroid_ = 0.2 * static_cast<double>(rowSum);
    // The width is the mean number of bright rows per column, converted to microns: counts 4, 5,
    // 5, 5 and 6 make 5 rows.
    stripWidth_ = pixels_to_microns_y(0.2 * countSum);
    for (int& entry : stripProfile_)
        entry /= kStripColumns;
}

void LaserValues::MeasureAcrossImage(int firstRow, int endRow, const unsigned char* image,
                                     int imageWidth, int threshold)
{
    centroids_.clear();
    peaks_.clear();
    widths_.clear();
    const int n = std::max(endRow - firstRow, 0);
    // One strip's samples and its width profile, reused by every strip.
    std::vector<int> samples(static_cast<std::size_t>(n));
    CProfile profile;
    CProfileAnalyser analyser(&profile);
    const auto width = static_cast<std::ptrdiff_t>(imageWidth);
    // x is the middle column of a strip. A width of 640 gives 128 strips; with 642 the last two
    // columns are left out, as no full strip fits.
    for (int x = 2; x < imageWidth - 2; x += kStripColumns)
    {
        double weightedSum = 0.0;
        double valueSum = 0.0;
        int peak = -1;
        for (int i = 0; i < n; ++i)
        {
            const int row = firstRow + i;
            const unsigned char* p = image + static_cast<std::ptrdiff_t>(row) * width + (x - 2);
            const int value = (p[0] + p[1] + p[2] + p[3] + p[4]) / kStripColumns;
            samples[static_cast<std::size_t>(i)] = value;
            if (value > threshold)
            {
                weightedSum += static_cast<double>(value) * row;
                valueSum += value;
                peak = std::max(peak, value);
            }
        }
        centroids_.push_back(valueSum > 0.0 ? weightedSum / valueSum : -1.0);
        peaks_.push_back(peak);

        double stripWidth = 0.0;
        if (n > 0)
        {
            profile.SetFromInts(samples.data(), n);
            const double first = analyser.FindNextEdge(CProfileAnalyser::Rising, 0, -1);
            profile.Reverse();
            const double reversed = analyser.FindNextEdge(CProfileAnalyser::Rising, 0, -1);
            // Maps the edge found in the reversed profile back to the original order. With 50
            // samples and edges at 20 and, reversed, at 24, last is 25 and the width 6 rows. A
            // reversed result of -1 gives last == n, which the next test rejects.
            const double last = (n - 1) - reversed;
            if (first != -1.0 && last != n && first <= last)
                stripWidth = last - first + 1.0;
        }
        widths_.push_back(stripWidth);
    }

    double widthSum = 0.0;
    int widthCount = 0;
    // Strips without a usable value (width 0, centroid or peak -1) are left out of the means
    // instead of pulling them down.
    for (double w : widths_)
        if (w > 0.0)
        {
            widthSum += w;
            ++widthCount;
        }
    // Only the mean is converted to microns; the entries of widths_ stay in rows.
    meanWidth_ = pixels_to_microns_y(widthCount > 0 ? widthSum / widthCount : -1.0);
    double centroidSum = 0.0;
    int centroidCount = 0;
    for (double c : centroids_)
        if (c > 0.0)
        {
            centroidSum += c;
            ++centroidCount;
        }
    meanCentroid_ = centroidCount > 0 ? centroidSum / centroidCount : -1.0;
    long long peakSum = 0;
    int peakCount = 0;
    for (int p : peaks_)
        if (p > 0)
        {
            peakSum += p;
            ++peakCount;
        }
    meanPeakIntensity_ = peakCount > 0 ? static_cast<int>(peakSum / peakCount) : -1;
}

double LaserValues::SkewOf(double left, double middle, double right)
{
    const double leftTerm = left - middle;
    const double rightTerm = right - middle;
    // The sign is kept: centroids 104, 101 and 103 give terms 3 and 2 and a skew of 3, while 98,
    // 101 and 103 give -3.
    return std::abs(rightTerm) >= std::abs(leftTerm) ? rightTerm : leftTerm;
}

int LaserValues::FollowIntensity(int integrationTime, int meanPeakIntensity)
{
    // Starting from at least 2 makes the half step at least 1, so a time of 0 or 1 can still grow.
    // A time of 5 becomes 3 when too bright and 7 when too dark; from 248 to 252 the time is
    // returned as it came.
    const int v = std::max(integrationTime, 2);
    if (meanPeakIntensity > 252)
        return v - v / 2;
    if (meanPeakIntensity < 248)
        return v + v / 2;
    return integrationTime;
}

void LaserValues::AdjustIntegrationTime()
{
    if (!calibration_.GetAutoIntegrationTime())
    {
        // Nothing was changed by this check.
        calibration_.SetIntegrationTimeChanged(false);
        return;
    }
    const int current = frameStore_.IntegrationTime().value_or(0);
    const int time = FollowIntensity(current, meanPeakIntensity_);
    // UpdateMinimumWidth reads this flag, so it has to be set first.
    calibration_.SetIntegrationTimeChanged(time != current);
    frameStore_.SetIntegrationTime(time);
}

void LaserValues::UpdateMinimumWidth()
{
    double minimum = calibration_.GetLaserMinimumWidth();
    // Widths measured at another exposure are not compared. With 45 stored and 50 measured the
    // minimum stays 45, but becomes 50 if the time changed; a measured 42 replaces it either way.
    if (calibration_.GetIntegrationTimeChanged())
        minimum = meanWidth_;
    else if (meanWidth_ > 0.0 && meanWidth_ < minimum)
        minimum = meanWidth_;
    calibration_.SetLaserMinimumWidth(minimum);
    minimumWidth_ = minimum;
}

bool LaserValues::CalculateAndDisplayLaserValues(CBaseDisplay& display, int firstRow, int endRow,
                                                 const unsigned char* image, int imageWidth,
                                                 int imageHeight)
{
    if (!WindowFits(firstRow, endRow, image, imageWidth, imageHeight))
    {
        log_printf("Laser line check refused: image %dx%d, window rows %d to %d", imageWidth,
                   imageHeight, firstRow, endRow);
        ShowInvalidLine(display);
        return false;
    }
    firstRow_ = firstRow;
    endRow_ = endRow;
    imageWidth_ = imageWidth;
    imageHeight_ = imageHeight;
    if (a402k_)
    {
        graphRowStep_ = 24;
        graphIntensityScale_ = 3;
    }
    // Needs the window, image size and graph scales set above.
    PlaceProfileGraph();
    int magnification = P(2);
    // Rounds the text size up to an even number: 2 in the small layout, and 3 becomes 4 in the
    // larger one.
    if (magnification % 2 != 0)
        ++magnification;
    display.SetTextSize(magnification);
    display.SetColour(7);
    DrawPanelFrame(display);

    // Each strip's centroid is copied and its curve drawn before the next call overwrites the
    // strip fields.
    MeasureStrip(0, image);
    leftCentroid_ = stripCentroid_;
    if (stripPeak_ != -1)
        DrawProfileGraph(display, 1);
    MeasureStrip(imageWidth / 2 - 2, image);
    middleCentroid_ = stripCentroid_;
    if (stripPeak_ != -1)
        DrawProfileGraph(display, 2);
    // Covers columns imageWidth - 7 to imageWidth - 3, leaving the last two columns unused.
    MeasureStrip(imageWidth - 7, image);
    rightCentroid_ = stripCentroid_;
    if (stripPeak_ != -1)
        DrawProfileGraph(display, 6);

    leftMinusMiddle_ = leftCentroid_ - middleCentroid_;
    rightMinusMiddle_ = rightCentroid_ - middleCentroid_;
    skew_ = SkewOf(leftCentroid_, middleCentroid_, rightCentroid_);

    // Supplies the mean peak and mean width that the next two steps read.
    MeasureAcrossImage(firstRow, endRow, image, imageWidth, 100);
    AdjustIntegrationTime();
    UpdateMinimumWidth();

    DrawValuesAndVerdicts(display);
    DrawGraphFrame(display);
    DrawCentreMarks(display);
    return true;
}
