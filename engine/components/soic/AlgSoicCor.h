#pragma once
// AlgSoicCor: the correlation search for the two lead rows of an SOIC. A comb
// template (one tooth per lead) slides along many parallel lines of the
// component box; the best score of each line forms a score profile across
// the rows (high through a lead row, low over the body), whose valley gives
// the rows' inner edges. A comb matched along each row then places the row
// along its length, and the two rows' along positions give the skew.
//
// One object per call (run_soic_correlation): construct, optionally
// LearnChannel, Inspect, read the outputs. Its steps are the methods below in
// the order Inspect runs them; tests drive single steps through them. The
// working profiles are the caller's (the component context's), emptied after
// every run.
//
// "Along" is the row direction (y for vertical rows), "across" the other.
// Area, row-edge and comb positions are indices from the area's (for the
// edges area 1's) across or along start.

#include "engine/components/context/SoicCorrelationProfiles.h"
#include "engine/image/CImage.h"

#include <array>
#include <memory>

// The comb template of a row: (teeth - 1) x pitch + 2 x margin + leadWidth
// samples (truncated) of 0, tooth i covering leadWidth samples from
// trunc(i x pitch + margin) at 255. With 0 < skip < teeth - 1 the middle
// teeth (teeth - skip) / 2 .. (teeth - skip) / 2 + skip - 1 stay 0.
void make_soic_comb_template(CProfile& out, int teeth, int skip, double pitch, int leadWidth,
                             int margin);

class AlgSoicCor
{
public:
    // A search area: along and across ranges, inclusive.
    struct Area
    {
        int alongStart = 0;
        int alongEnd = 0;
        int acrossStart = 0;
        int acrossEnd = 0;
    };

    // Most lines one area scans, and samples one line holds.
    static constexpr int kMaxAreaLines = 1024;
    static constexpr int kMaxLineSamples = kProfileCapacity;

    // The box, the fast flag, the orientation code (bit 0 clear: the rows run
    // along y), the image size and its two planes (rows imageWidth bytes
    // apart; they must outlive the object), the lead counts and skips, the
    // pitch in tenths of a pixel, the lead and body sizes in pixels and the
    // channel setting (1 green, 2 red + green, 10 / 11 / 12 the same with the
    // verbose display, anything else red). The profiles are the run's work
    // space.
    AlgSoicCor(int x1, int y1, int x2, int y2, int fastFlag, int orientation, int imageWidth,
               int imageHeight, unsigned char* plane1, unsigned char* plane2, int leads1,
               int leads2, int skip1, int skip2, int pitchTenths, int leadLenX, int leadLenY,
               int bodyLenX, int bodyLenY, int channelSetting, SoicCorrelationProfiles& profiles);
    ~AlgSoicCor();
    AlgSoicCor(const AlgSoicCor&) = delete;
    AlgSoicCor& operator=(const AlgSoicCor&) = delete;

    // One search: 0 when it ran, -1 when the geometry is invalid (the outputs
    // keep their start values) or the skew could not be measured (angle 0).
    int Inspect();
    // Chooses the channel of the clearest rows (ChooseChannel) quietly and
    // keeps it.
    void LearnChannel();
    void ChooseChannel();
    void FreeProfiles();

    // Outputs: across positions of the rows relative to the box's across
    // start and along positions of the combs relative to its along start,
    // hundredths of a pixel.
    int GetRow1Across() const { return outRow1_; }
    int GetRow2Across() const { return outRow2_; }
    int GetRow1Along() const { return outAlong1_; }
    int GetRow2Along() const { return outAlong2_; }
    // 100 x sin(angle), nearest with halves going down, negated for rows
    // along x.
    int GetSlope100() const;
    int GetChannel() const { return channel_; }

    // The steps.
    bool IsGeometryValid() const;
    void SetSearchAreas();
    void AdjustSpread();
    void AdjustMargin();
    // The extension becomes 0 when a line of an area in use would leave the
    // image with it.
    void CheckLineExtension();
    void ScanAreas(const CImage* image);
    bool BuildMaxProfiles();
    bool LocateRowsFlexible();
    bool LocateRowsByBand();
    void RowsFromBand();
    // 0, or -1 with the coefficient unchanged.
    int ComputeRobustness();
    void LocateLeadsAlong(const CImage* image);
    // false (angle 0, logged) when an arcsine argument lies outside -1 .. 1.
    bool ComputeSkewAngle();

    // Display (nothing at display 0).
    void DrawSearchAreas() const;
    void DrawRowEdges() const;
    void ShowLocationResult(bool flexible) const;
    void ShowChannelChoice() const;
    void ShowRobustness() const;
    void DrawResults() const;

    // State for callers and tests.
    int AreaMode() const { return areaMode_; }
    int AreaCount() const;
    const Area& AreaAt(int k) const { return areas_[static_cast<std::size_t>(k)]; }
    int Gap() const { return gap_; }
    int Extension() const { return extension_; }
    int Margin() const { return margin_; }
    double Spread() const { return spread_; }
    double Band() const { return band_; }
    int Display() const { return display_; }
    bool VerticalRows() const { return verticalRows_; }
    // r1, r2 (row 1's and row 2's inner edges; first halves in modes 2 and
    // 3), r3, r4 (second halves).
    double RowEdge(int k) const { return edges_[static_cast<std::size_t>(k)]; }
    void SetRowEdges(double r1, double r2, double r3, double r4) { edges_ = {r1, r2, r3, r4}; }
    double CombPosition(int k) const { return combs_[static_cast<std::size_t>(k)]; }
    void SetCombPositions(double c1, double c2, double c3, double c4) { combs_ = {c1, c2, c3, c4}; }
    void SetAlongOutputs(int along1, int along2)
    {
        outAlong1_ = along1;
        outAlong2_ = along2;
    }
    void SetAcrossOutputs(int row1, int row2)
    {
        outRow1_ = row1;
        outRow2_ = row2;
    }
    double Angle() const { return angle_; }
    double Robustness() const { return robustness_; }
    // The valley width a = (1 - spread) x (body - lead length), truncated.
    int ValleyWidth() const;
    // W: the width of a row's band profile.
    int BandProfileWidth() const;
    // Teeth of row k's scan template (0 or 1) and whether both rows scan
    // with the same template.
    int TemplateTeeth(int row) const;
    bool SameTemplates() const;
    // The scan template of row k (0 or 1).
    void MakeRowTemplate(int row, CProfile& out) const;
    // Areas of row k's first and second half (modes 2 and 3).
    int FirstHalfArea(int row) const;
    int SecondHalfArea(int row) const;
    int LeadWidth() const { return leadWidth_; }
    int LeadLength() const { return leadLength_; }
    int Body() const { return body_; }
    double Pitch() const { return pitch_; }

private:
    int AlongStart() const { return verticalRows_ ? y1_ : x1_; }
    int AlongEnd() const { return verticalRows_ ? y2_ : x2_; }
    int AcrossStart() const { return verticalRows_ ? x1_ : y1_; }
    int AcrossEnd() const { return verticalRows_ ? x2_ : y2_; }
    int ImageAlongSize() const { return verticalRows_ ? imageHeight_ : imageWidth_; }
    // The template of the area (its row's, or row 1's).
    int TemplateOfArea(int k) const;
    // A line along the row at `across` from along a0 to a1 (or a slanted one
    // to across1 at a1), `width` pixels wide; channel 2 adds image 2.
    void ReadLine(const CImage* image, int across, int a0, int across1, int a1, int width,
                  CProfile& out) const;
    // Scores and positions of area k's lines, `lines` values each.
    void ScanArea(const CImage* image, int k, const CProfile& templ, int lines, CProfile& scores,
                  CProfile& positions) const;
    bool LocateValley(const CProfile& maxima, double& r1, double& r2) const;
    bool BandOn(const CProfile& scores, CProfileAnalyser& analyser) const;
    // The along position of row k's comb and the span of its comb pair (0
    // for a full template).
    double MatchRow(const CImage* image, int row, int& span) const;
    void ResetRun();
    // The area that display texts are written under.
    int TextArea() const;
    void ShowText(int below, const char* text) const;

    int x1_, y1_, x2_, y2_;
    int display_;
    int leadWidth_;
    int leadLength_;
    int body_;
    std::array<int, 2> leads_;
    std::array<int, 2> skips_;
    double pitch_;
    int sideWidth_ = 9;
    int extension_ = 7;
    int margin_ = 10;
    int toothMargin_ = 4;
    double spread_ = 0.9;
    double robustness_ = 0;
    std::unique_ptr<CImage> image1_;
    std::unique_ptr<CImage> image2_;
    int imageWidth_;
    int imageHeight_;
    std::array<Area, 4> areas_{};
    bool verticalRows_;
    int gap_ = 0;
    int channel_ = 0;
    int areaMode_ = 0;
    double band_ = 0;
    std::array<double, 4> edges_{};
    double angle_ = 0;
    int outRow1_ = 0;
    int outRow2_;
    int outAlong1_ = 0;
    int outAlong2_ = 0;
    std::array<double, 4> combs_{};
    bool rowsLocated_ = false;
    bool leadsLocated_ = false;
    bool bandRun_ = false;
    SoicCorrelationProfiles& profiles_;
};
