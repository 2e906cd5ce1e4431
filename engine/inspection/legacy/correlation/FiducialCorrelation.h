#pragma once
// Fiducial template correlation: a synthetic template (FidTemplate.h) is
// matched against the grey image inside a search rectangle by a coarse grid
// search, hill climbing on a spiral of 49 positions at halving steps, and a
// sub-pixel estimate from a least-squares Gaussian fit (the three-point
// interpolation when the fit fails). Scores are 1000 x the squared
// normalised correlation (coor_no), 0 to 1000.
//
// The cache of scores is keyed by absolute image position and cleared at
// every search and whenever the sampling changes, so a climb never takes a
// score of another search, position or sampling. One object per scan: the
// board scan's context holds it and uses it on the scan thread only.

#include "engine/inspection/legacy/correlation/CorrSearchParms.h"
#include "engine/inspection/legacy/correlation/FidTemplate.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

inline constexpr int kCorrNeighbours = 49;
inline constexpr double kCorrFoundLevel = 700;
inline constexpr double kCorrStopLevel = 1000;
inline constexpr double kCorrClimbStop = 996;

// The spiral of neighbourhood offsets from the centre (y grows downwards).
extern const std::array<int, kCorrNeighbours> kCorrSpiralDx;
extern const std::array<int, kCorrNeighbours> kCorrSpiralDy;

// Scores of template corners already computed in this search.
class CorrScoreGrid
{
public:
    void Clear() { scores_.clear(); }
    // The cached score of the corner, or a negative value when not computed.
    double Find(int x, int y) const;
    void Store(int x, int y, double score);

private:
    static std::uint64_t Key(int x, int y);
    std::unordered_map<std::uint64_t, double> scores_;
};

// The last neighbourhood's 49 scores, in spiral order, and the step between
// its positions.
struct CorrNeighbourhood
{
    std::array<double, kCorrNeighbours> scores{};
    int stepX = 1;
    int stepY = 1;
    // True when the search ended on the stop level in its coarse grid: the
    // scores are the coarse neighbours', a leap apart.
    bool coarse = false;
};

// The image a search reads: rows `pitch` bytes apart; its size is the older
// image geometry's (XS x YS).
struct CorrImage
{
    const unsigned char* pixels = nullptr;
    int pitch = 0;
};

class FiducialCorrelation
{
public:
    FiducialCorrelation();

    // corr_2d_init: makes the template block once (later calls log "memory
    // already allocated, returning 0"); 0, or -1 when it cannot be had.
    int Init();
    // set_ellipse_parms: stores the parameters (the first eleven clamped to
    // 0..1000), logs them and draws the template.
    void SetEllipseParms(FidTemplateParms parms);
    // do_eliptical_template: 0 or -1.
    int DoElipticalTemplate();
    // Templates for the component algorithms' fiducial-like features.
    int GenerateScaled(int w, int h, int b_col, int m_col, int f_col, int shape, int inner_dark);
    int GeneratePadded(int w, int h, int b_col, int m_col, int f_col, int shape, int inner_dark);
    // init_temp_fid: 0 or -1.
    int InitTempFid();

    // get_cur_temp_fid over `image`: the score, the centre in hundredths of
    // a pixel; -1 when the correlation cannot be initialised.
    int GetCurTempFid(const CorrImage& image, int x1, int y1, int x2, int y2, int* cx, int* cy);
    // get_temp_fid with the current template: score and sub-pixel centre in
    // hundredths of a pixel.
    int GetTempFid(const CorrImage& image, int x1, int y1, int x2, int y2, int* cx, int* cy);
    // corr_search_fixed: the search without the sub-pixel step; the centre
    // in whole pixels times 100.
    int CorrSearchFixed(const CorrImage& image, int x1, int y1, int x2, int y2, int* cx, int* cy);
    // search_corr: the coarse grid; cx, cy the best corner.
    double SearchCorr(const CorrImage& image, int x1, int y1, int x2, int y2, const int* templ,
                      int tdx, int tdy, int* cx, int* cy, int jump_x, int jump_y, int leap_x,
                      int leap_y);
    // climb_search: coarse grid and climb; cx, cy the best template centre.
    double ClimbSearch(const CorrImage& image, int x1, int y1, int x2, int y2, const int* templ,
                       int tdx, int tdy, int* cx, int* cy, int jump_x, int jump_y, int leap_x,
                       int leap_y);

    const FidTemplateParms& Parms() const { return parms_; }
    CorrSearchParms& SearchParms() { return search_; }
    const CorrNeighbourhood& Neighbourhood() const { return hood_; }
    const int* Template() const { return template_.data(); }
    int WorkingWidth() const { return workWidth_; }
    int WorkingHeight() const { return workHeight_; }
    double BestScore() const { return bestScore_; }
    // The template corner of the last search's best position.
    std::pair<int, int> FoundCorner() const { return {foundX_, foundY_}; }
    // The display speed of the older code (0 full display: the found centre
    // is drawn and printed).
    void SetDisplaySpeed(int fast) { fast_ = fast; }

private:
    // Draws a template of the given sizes (do_rct the shape) and makes it
    // the working one.
    int GenerateSized(const FidTemplateParms& parms);
    double ScoreAt(const CorrImage& image, int x, int y, const int* templ, int tdx, int tdy, int jx,
                   int jy);
    double EvaluateNeighbourhood(const CorrImage& image, int x, int y, const int* templ, int tdx,
                                 int tdy, int jx, int jy, int* bestK);
    void SubPixel(int* cx, int* cy) const;

    FidTemplateParms parms_;
    CorrSearchParms search_;
    std::vector<int> template_;
    int workWidth_ = 50;
    int workHeight_ = 40;
    bool templateMade_ = false;
    CorrScoreGrid grid_;
    CorrNeighbourhood hood_;
    double bestScore_ = 0;
    int foundX_ = 0;
    int foundY_ = 0;
    int fast_ = 2;
};
