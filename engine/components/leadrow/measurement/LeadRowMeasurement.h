#pragma once
// CLeadRowMeasurement: one row of leads of a leaded package inside a box of
// the current 8-bit grey image. It finds where the leads begin across the
// row (a comb of leads correlated with every image line parallel to the
// row), measures the lead pitch near the lead start (top band) and at the
// leads' far end (bottom band), places the row along its length and gives
// every lead's position at both ends, and with the user band the grey
// contrast between the leads' middle and their ends.
//
// A working-state object of one inspection call: construct, optionally
// MeasurePitch (learns the pitch), Measure, read the results, destroy. Its
// steps are the methods below in the order Measure runs them.
//
// Orientations: 0 leads along x, offsets counted upward from the box's
// bottom line (y1 - 1); 1 along x, downward from the top line y0; 2 along y,
// rightward from the left column x0; 3 along y, leftward from x1 - 1.

#include "engine/image/CImage.h"
#include "engine/image/legacy/profiles/Profile.h"

#include <array>
#include <memory>

inline constexpr int kMaxRowLeads = 128;

// Nearest integer, halves going down: 2.5 gives 2, -2.5 gives -3.
int round_half_down(double value);

class CLeadRowMeasurement
{
public:
    // A measurement window: along and across ranges, inclusive.
    struct Window
    {
        int xStart = 0;
        int xEnd = 0;
        int yStart = 0;
        int yEnd = 0;
    };
    struct Point
    {
        double x = 0;
        double y = 0;
    };

    // The box (x0, y0, x1, y1); `ignored` is not read; quiet 0 draws the
    // windows; sideFlag 1 with a horizontal row is orientation 0, with a
    // vertical row 3. The buffers are the caller's planes of imageWidth x
    // imageHeight bytes (rows imageWidth bytes apart), which must outlive the
    // object; only the first is read. The pitch is in tenths of a pixel.
    CLeadRowMeasurement(int x0, int y0, int x1, int y1, int ignored, int quiet, int sideFlag,
                        int verticalRow, int imageWidth, int imageHeight, unsigned char* buffer1,
                        unsigned char* buffer2, int leadWidth, int leadLength, int pitchTenths,
                        int leads, int userBandSize, int userBandOffset, int userBandEnabled);
    ~CLeadRowMeasurement();
    CLeadRowMeasurement(const CLeadRowMeasurement&) = delete;
    CLeadRowMeasurement& operator=(const CLeadRowMeasurement&) = delete;

    // Full measurement: 1, or 0 when the validation failed (the default
    // results are filled in and marked in the failure colours).
    int Measure();
    // Pitch only, every measured pitch accepted: 1 with the nominal pitch
    // replaced by the measured one, 0 on failure.
    int MeasurePitch();

    int GetPitch100() const;
    int GetBandContrast() const;
    // The row's place relative to the box centre, hundredths of a pixel; 0 in
    // mode 0.
    int GetRowOffsetX() const;
    int GetRowOffsetY() const;
    // Lead i (1 .. 128) at the bottom band relative to the box centre,
    // hundredths of a pixel; 0 for another index.
    int GetLeadX(int i) const;
    int GetLeadY(int i) const;

    // The steps.
    bool Validate();
    bool ValidateForPitch();
    void SetMode();
    void SetBandWidths();
    void SetWindows();
    void SetDefaults();
    void ScanLeadStart();
    void FindLeadStart();
    void StraightenLeadStart();
    // Pitch and row position (LeadPitch.cpp).
    // A measured pitch within the tolerance of the nominal one (3 %, or any
    // during a pitch-only measurement), else the nominal one; no measured
    // pitch (0 or below) is never taken.
    double PlausiblePitch(double measured) const;
    double FftPitch(CProfile& profile) const;
    double GlobalPitch();
    double RefinePitch(const CProfile& profile, double pitch) const;
    int MeasureTopBand();
    int MeasureBottomBand();
    // The position of the comb pair's best placement in its summed scores:
    // the highest peak, or without its lobe a second peak nearer the middle
    // that reaches more than 80 % of it.
    static double ChooseRowPeak(const CProfile& scores);
    // Lead points, band contrast and marks (LeadPoints.cpp).
    void ComputeLeadPoints();
    void MarkLeads(const CImage* image, bool success);
    double BandMean(const CImage* image, int size, double x, double y, int direction) const;
    void DrawLeadBracket(int size, double x, double y, int direction, int kind) const;
    void DrawLeadBox(int size, double x, double y, int direction, int kind) const;
    void DrawWindows() const;

    // State for callers that draw or check the measurement.
    int Mode() const { return mode_; }
    int Orientation() const { return orientation_; }
    double NominalPitch() const { return nominalPitch_; }
    double TopPitch() const { return topPitch_; }
    double BottomPitch() const { return bottomPitch_; }
    double GlobalPitchValue() const { return globalPitch_; }
    double LeadStart(int window) const { return leadStart_[static_cast<std::size_t>(window)]; }
    const Window& WindowAt(int window) const { return windows_[static_cast<std::size_t>(window)]; }
    const Point& TopPoint(int i) const { return topPoints_[static_cast<std::size_t>(i)]; }
    const Point& BottomPoint(int i) const { return bottomPoints_[static_cast<std::size_t>(i)]; }
    const Point& UserPoint(int i) const { return userPoints_[static_cast<std::size_t>(i)]; }
    bool UserBandEnabled() const { return userBandEnabled_; }
    int TopBandWidth() const { return topBandWidth_; }
    int BottomBandWidth() const { return bottomBandWidth_; }
    // Test hooks of the steps that Measure chains.
    void SetLeadStarts(double first, double second, double third);
    void SetModeValue(int mode) { mode_ = mode; }
    void SetRowCentres(double top, double bottom);
    void SetBandPitches(double top, double bottom);

private:
    // What the band measurements fill: pitch and row centre of one band.
    struct BandResult
    {
        double* pitch;
        double* centre;
    };
    bool RowAlongX() const { return orientation_ < 2; }
    // The steps that both measurements run: mode, band widths, global
    // pitch, windows (drawn when drawing is on), lead starts, band pitches
    // and row centres.
    void MeasureRow();
    // The row's place on one axis relative to the box centre, hundredths.
    int RowOffset(bool xAxis) const;
    // The along and across extents of the box.
    int Along() const;
    int Across() const;
    // The coordinate across the row at offset o from window w's scan edge.
    double AcrossAt(const Window& w, double offset) const;
    // The band profile of the top (bottom) band (algorithm 3 of the pitch).
    void BandProfile(bool top, CProfile& profile) const;
    int MeasureBand(bool top, BandResult result);
    void DeleteScoreProfiles();
    // The lead-start offset of lead i.
    double LeadStartOf(int i) const;

    int x0_, y0_, x1_, y1_;
    std::unique_ptr<CImage> image_;
    std::unique_ptr<CImage> secondImage_;
    int imageWidth_;
    int imageHeight_;
    int leads_;
    double nominalPitch_;
    int leadWidth_;
    int leadLength_;
    int userBandSize_;
    int userBandOffset_;
    int orientation_;
    bool drawWindows_;
    bool userBandEnabled_;
    int mode_ = 0;
    int combMargin_ = 4;
    int scanOverhang_ = 5;
    int topBandWidth_ = 0;
    int bottomBandWidth_ = 0;
    double globalPitch_ = 0;
    double topPitch_ = 0;
    double bottomPitch_ = 0;
    double toleranceFactor_ = 0.97;
    std::array<Window, 3> windows_{};
    std::array<std::unique_ptr<CProfile>, 3> scoreProfiles_;
    std::array<double, 3> leadStart_{};
    double topRowCentre_ = 0;
    double bottomRowCentre_ = 0;
    std::array<Point, kMaxRowLeads> bottomPoints_{};
    std::array<Point, kMaxRowLeads> topPoints_{};
    std::array<Point, kMaxRowLeads> userPoints_{};
    double bandContrast_ = 0;
};
