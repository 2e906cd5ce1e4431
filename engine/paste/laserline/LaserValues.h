#pragma once
// The laser-line check: measures the laser line in a camera image of the
// laser alone (position, width, intensity and skew), shows the values with
// a verdict and advice for alignment and focus and the intensity profile of
// three sample strips, follows the laser's brightness with the camera's
// integration time when automatic integration time is on, and keeps the
// height calibration's laser minimum width up to date. One object per check:
// it keeps nothing between checks and draws only through the display given.

#include "engine/frame/config/ConfigSection.h"

#include <string>
#include <vector>

class CBaseDisplay;
class CCalPaste;
struct CalibrationWindowLink;

class LaserValues
{
public:
    // read_laser_line_tolerances: the tolerances of the "Calibration"
    // section of config (defaults without it) and the layout of the frame
    // store's camera.
    LaserValues(const ConfigSectionPtr& config, CCalPaste& calibration,
                CalibrationWindowLink& frameStore);

    // The whole check on an 8-bit image (row stride = width) over rows
    // firstRow .. endRow - 1. An image narrower than 7 columns or a window
    // not inside the image is refused: "Invalid Laser Line" is shown and
    // logged, and nothing else changes. True when the check ran.
    bool CalculateAndDisplayLaserValues(CBaseDisplay& display, int firstRow, int endRow,
                                        const unsigned char* image, int imageWidth,
                                        int imageHeight);

    // Steps of the check (public so that the benchmark and tests reach them;
    // the window and image size must have been checked by the caller).
    void MeasureStrip(int firstColumn, const unsigned char* image);
    void MeasureAcrossImage(int firstRow, int endRow, const unsigned char* image, int imageWidth,
                            int threshold);

    double SkewTolerance() const { return skewTolerance_; }
    double SkewModerateTolerance() const { return skewModerateTolerance_; }
    double WidthTolerance() const { return widthTolerance_; }
    double StripCentroid() const { return stripCentroid_; }
    int StripPeak() const { return stripPeak_; }
    double StripWidth() const { return stripWidth_; }
    double LeftCentroid() const { return leftCentroid_; }
    double MiddleCentroid() const { return middleCentroid_; }
    double RightCentroid() const { return rightCentroid_; }
    double Skew() const { return skew_; }
    const std::vector<double>& Centroids() const { return centroids_; }
    const std::vector<int>& Peaks() const { return peaks_; }
    const std::vector<double>& Widths() const { return widths_; }
    double MeanCentroid() const { return meanCentroid_; }
    int MeanPeakIntensity() const { return meanPeakIntensity_; }
    double MeanWidth() const { return meanWidth_; }
    double MinimumWidth() const { return minimumWidth_; }

    // The skew of three strip centroids: the right or left term, whichever
    // is larger in magnitude (the right one on a tie).
    static double SkewOf(double left, double middle, double right);
    // The new integration time for the mean peak intensity (automatic
    // integration time on).
    static int FollowIntensity(int integrationTime, int meanPeakIntensity);

private:
    void ReadTolerances(const ConfigSectionPtr& config);
    bool WindowFits(int firstRow, int endRow, const unsigned char* image, int imageWidth,
                    int imageHeight) const;
    void AdjustIntegrationTime();
    void UpdateMinimumWidth();
    void PlaceProfileGraph();
    void DrawProfileGraph(CBaseDisplay& display, int colour) const;
    void DrawResultText(CBaseDisplay& display, const std::string& text, int x, int y,
                        int colour) const;
    void DrawPanelFrame(CBaseDisplay& display) const;
    void DrawValuesAndVerdicts(CBaseDisplay& display) const;
    void DrawAlignmentVerdict(CBaseDisplay& display) const;
    void DrawFocusVerdict(CBaseDisplay& display) const;
    void DrawGraphFrame(CBaseDisplay& display) const;
    void DrawCentreMarks(CBaseDisplay& display) const;
    void ShowInvalidLine(CBaseDisplay& display) const;
    // Layout positions, in single precision as the layout factors are.
    int P(int a) const { return static_cast<int>(static_cast<float>(a) * scaleX_); }
    int Q(int b) const { return static_cast<int>(static_cast<float>(b) * scaleY_); }
    int K() const { return a402k_ ? 2 : 1; }

    CCalPaste& calibration_;
    CalibrationWindowLink& frameStore_;
    bool a402k_ = false;

    double skewTolerance_ = 1.0;
    double skewModerateTolerance_ = 3.0;
    double widthTolerance_ = 60.0;
    float scaleX_ = 1.0F;
    float scaleY_ = 1.0F;

    int firstRow_ = 0;
    int endRow_ = 0;
    int imageWidth_ = 0;
    int imageHeight_ = 0;

    double stripCentroid_ = -1.0;
    double leftCentroid_ = -1.0;
    double middleCentroid_ = -1.0;
    double rightCentroid_ = -1.0;
    double leftMinusMiddle_ = 0.0;
    double rightMinusMiddle_ = 0.0;
    double skew_ = 0.0;
    int stripPeak_ = -1;
    double stripWidth_ = -1.0;
    std::vector<int> stripProfile_;

    int graphRowStep_ = 12;
    int graphIntensityScale_ = 2;
    int graphTop_ = 0;
    int graphLeft_ = 0;
    int graphBottom_ = 0;
    int graphRight_ = 0;

    std::vector<double> centroids_;
    std::vector<int> peaks_;
    std::vector<double> widths_;
    double meanCentroid_ = -1.0;
    int meanPeakIntensity_ = -1;
    double meanWidth_ = -1.0;
    double minimumWidth_ = 0.0;
};

// Writes the across-image scan of a check to "log\LaserLine.log" under the
// installation root, one line per strip: width (rows), peak, centroid (row).
// Written temp-then-rename; a file that cannot be written is logged only.
void write_laser_line_log(const LaserValues& values);

// The check on the engine's own objects (the global information's
// configuration, height calibration and display, the installed frame-store
// link). False when an object is missing or the image is refused.
bool check_laser_line(int firstRow, int endRow, const unsigned char* image, int imageWidth,
                      int imageHeight);
