#pragma once
// CProfileAnalyser: features of one intensity profile. Edges (zero crossings
// of the second difference where the first is strong), dark or bright bands
// (a centre band against two side bands) and the best placement of a
// synthetic template (an edge, a band or a comb of equally spaced leads),
// scored by the squared normalised correlation scaled to 0..100 (100 r^2).
//
// Every analysis but MakeTemplate, AddEdge, FirstPeak and the two score
// functions first empties the four result arrays; they then hold the last
// analysis's positions and values (plus positions added by AddEdge).
// Positions are fractional sample units of the input, from its sample 0.
// Bad arguments answer -1. A value object of one thread; the input profile
// is only read and must outlive the analyser's use of it.

#include "engine/image/legacy/profiles/Profile.h"

#include <vector>

class CProfileAnalyser
{
public:
    // Template kinds of MakeTemplate (the combs take Band, SmoothBand, Tent).
    enum TemplateKind : int
    {
        Step = 0,
        SmoothStep = 1,
        Ramp = 2,
        Band = 3,
        SmoothBand = 4,
        Tent = 5,
    };
    // Edge polarities of FindNextEdge.
    enum EdgePolarity : int
    {
        Rising = 0,
        Falling = 1,
        Either = 2,
    };

    explicit CProfileAnalyser(const CProfile* profile) : input_(profile) {}

    // The result arrays and the work profiles stay as they are.
    void SetProfile(const CProfile* profile) { input_ = profile; }
    void ClearResults();

    // Position of the first edge at or after start (a negative start counts
    // as 0), -1 when none. A threshold below 1 becomes a quarter of the
    // input's range.
    double FindNextEdge(int polarity, int start, int threshold);
    // Best contrast of a centre band of centreWidth samples between two side
    // bands of sideWidth, over the windows inside [start, end]; -1 when the
    // window is not shorter than the profile.
    double BandContrast(int centreWidth, int sideWidth, int start, int end, bool dark);
    // A synthetic template in the template profile (valid until the next
    // call): levels 0 / 255, the feature dark when asked.
    CProfile* MakeTemplate(int length, int width, int kind, bool dark);

    // Score 0..100 of the template with its sample 0 at input sample offset,
    // over every step-th template sample; sumT and sumTT are the template's
    // sum and sum of squares over the same samples. 0 outside the profile.
    double CorrelationAt(const CProfile& templ, int offset, double sumT, double sumTT) const;
    double CorrelationAtStep(const CProfile& templ, int offset, double sumT, double sumTT,
                             int step) const;
    // Best score over every placement; -1 with fewer than two placements.
    double CorrelateTemplate(const CProfile& templ);
    // Best score over the placements inside [start, end].
    double CorrelateInRange(const CProfile& templ, int start, int end);
    // The same placements' scores added to the score profile; its new maximum.
    double CorrelateInRangeAdd(const CProfile& templ, int start, int end);
    // Best score by a search on every c-th placement and template sample,
    // halving c (from step) around the best placement of each round.
    double CorrelateCoarseToFine(const CProfile& templ, int step);

    // Best placement of a pair of lead combs span samples apart; -1 on bad
    // arguments or with fewer than two placements.
    double MatchLeadComb(int leadWidth, int margin, double pitch, int leads, int span, int kind,
                         bool dark);
    // Best placement of one lead comb inside [start, end].
    double MatchLeadCombInRange(int leadWidth, int margin, double pitch, int leads, int kind,
                                bool dark, int start, int end);

    // The first match position, 0 when there is none.
    double FirstPeak() const;
    // The score profile of the last band or correlation analysis.
    const CProfile& ScoreProfile() const { return score_; }
    void AddEdge(double position) { edgePositions_.push_back(position); }
    // Lines at the edge (colour 5) and match (colour 4) positions, then the
    // input's graph; nothing for a scale outside 1..20.
    void DrawEdges(int x, int y, int scale) const;

    const std::vector<double>& EdgePositions() const { return edgePositions_; }
    const std::vector<double>& EdgeStrengths() const { return edgeStrengths_; }
    const std::vector<double>& MatchPositions() const { return matchPositions_; }
    const std::vector<double>& MatchScores() const { return matchScores_; }

private:
    // The comb of MatchLeadComb into comb; false on bad arguments.
    bool MakeLeadComb(int leadWidth, int margin, double pitch, int leads, int kind, bool dark,
                      CProfile& comb);
    // The placements inside [start, end]: scored afresh, or added to the
    // score profile.
    double CorrelateRange(const CProfile& templ, int start, int end, bool add);
    // Scores of the placements start .. start + placements - 1 into the score
    // profile (replacing or adding), then its maximum recorded as a match.
    double ScorePlacements(const CProfile& templ, int start, int placements, bool add);
    void RecordMatch(double position, double score);

    const CProfile* input_ = nullptr;
    CProfile template_;
    CProfile score_;
    std::vector<double> edgePositions_;
    std::vector<double> edgeStrengths_;
    std::vector<double> matchPositions_;
    std::vector<double> matchScores_;
};
