/*
 * Finds where a synthetic template best matches a grey image: a coarse grid over the box, a climb
 * with a step halved down to one pixel, then a sub-pixel correction. GetCurTempFid chooses by
 * do_rct between this search and two other locators. The stages share the template with its
 * working size, the score cache and the neighbourhood, which ClimbSearch fills and GetTempFid
 * reads straight afterwards. GetTempFid and CorrSearchFixed take the template as it stands,
 * whereas GetCurTempFid first has one drawn if none was made yet.
 */
#include "engine/inspection/legacy/correlation/FiducialCorrelation.h"

#include "engine/inspection/legacy/locators/EdgeLocators.h"

#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/TemplateCorrelation.h"
#include "engine/image/legacy/screen/ScreenDrawing.h"
#include "engine/inspection/legacy/correlation/CorrSubPixel.h"
#include "engine/lighting/legacy/BrightSpot.h"

#include <algorithm>
#include <new>

// Index 0 is the centre, 1 to 8 the ring one step out, 9 to 24 the ring two steps out and 25 to 48
// the ring three steps out, together a 7 x 7 square. Both tables and the neighbourhood's scores
// share this index, so their orders must change together.
const std::array<int, kCorrNeighbours> kCorrSpiralDx = {
    0, 1, 1, 0, -1, -1, -1, 0, 1, 2,  2,  2,  2,  1,  0,  -1, -2, -2, -2, -2, -2, -1, 0, 1, 2,
    3, 3, 3, 3, 3,  3,  2,  1, 0, -1, -2, -3, -3, -3, -3, -3, -3, -3, -2, -1, 0,  1,  2, 3};
const std::array<int, kCorrNeighbours> kCorrSpiralDy = {
    0, 0, -1, -1, -1, 0,  1,  1,  1,  1,  0,  -1, -2, -2, -2, -2, -2, -1, 0, 1, 2, 2, 2, 2, 2,
    2, 1, 0,  -1, -2, -3, -3, -3, -3, -3, -3, -3, -2, -1, 0,  1,  2,  3,  3, 3, 3, 3, 3, 3};

namespace
{

// Lies far below the range of scores, so the first grid position becomes the best so far even when
// it scores 0.
constexpr double kCorrNothingYet = -100000;
constexpr int kParmCeiling = 1000;

int ClampParm(int value)
{
    return std::clamp(value, 0, kParmCeiling);
}

} // namespace

std::uint64_t CorrScoreGrid::Key(int x, int y)
{
    // y fills the upper 32 bits and x the lower. The cast to unsigned 32 bits stops a negative x
    // from spreading its sign over y: x = -1, y = 2 gives 0x00000002FFFFFFFF. Negative corners do
    // get looked up, around a hit near the image's edge.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(y)) << 32) |
           static_cast<std::uint32_t>(x);
}

double CorrScoreGrid::Find(int x, int y) const
{
    const auto found = scores_.find(Key(x, y));
    return found == scores_.end() ? -1.0 : found->second;
}

void CorrScoreGrid::Store(int x, int y, double score)
{
    scores_[Key(x, y)] = score;
}

FiducialCorrelation::FiducialCorrelation() = default;

int FiducialCorrelation::Init()
{
    if (!template_.empty())
    {
        log_printf("corr_2d_init: memory already allocated, returning 0");
        return 0;
    }
    try
    {
        // The block is made at the largest size at once, so an accepted template of whatever shape
        // fits and drawing never reallocates it.
        template_.assign(kMaxFidTemplateCells, 0);
    }
    catch (const std::bad_alloc&)
    {
        ConsolePrintf("\nERROR  Cannot malloc template of size %d Ints\n", kMaxFidTemplateCells);
        return -1;
    }
    return 0;
}

void FiducialCorrelation::SetEllipseParms(FidTemplateParms p)
{
    p.tdx = ClampParm(p.tdx);
    p.tdy = ClampParm(p.tdy);
    p.fid_x = ClampParm(p.fid_x);
    p.fid_y = ClampParm(p.fid_y);
    p.ring_x = ClampParm(p.ring_x);
    p.ring_y = ClampParm(p.ring_y);
    p.b_col = ClampParm(p.b_col);
    p.m_col = ClampParm(p.m_col);
    p.f_col = ClampParm(p.f_col);
    p.zc_mode = ClampParm(p.zc_mode);
    p.inner_dark = ClampParm(p.inner_dark);
    // Stored before the template is drawn, so the new values stay even when the drawing is
    // refused: sides of 1000 x 1000 pass the clamp but exceed the 360000 cells.
    parms_ = p;
    log_printf("tdx = %d, tdy = %d, fid_x = %d, fid_y = %d, ring_x = %d, ring_y = %d, b_col = %d, "
               "f_col = %d, m_col = %d, zc_mode = %d, inner_dark = %d, do_rct = %d",
               p.tdx, p.tdy, p.fid_x, p.fid_y, p.ring_x, p.ring_y, p.b_col, p.f_col, p.m_col,
               p.zc_mode, p.inner_dark, p.do_rct);
    if (Init() < 0)
    {
        log_printf("set_ellipse_parms: malloc problem - returning");
        return;
    }
    DoElipticalTemplate();
}

int FiducialCorrelation::DoElipticalTemplate()
{
    // Set before the outcome is known, so InitTempFid does not try again after a refusal, nor for
    // do_rct above 9, where GetCurTempFid uses locators that need no template.
    templateMade_ = true;
    if (parms_.do_rct > 9)
    {
        log_printf("do_eliptical_template: default returning 0");
        return 0;
    }
    if (Init() < 0)
        return -1;
    const FidTemplateParms& p = parms_;
    // The working size follows only a template actually drawn: a refused
    // one keeps the previous template and its size together.
    if (generate_fid_template(p.tdx, p.tdy, p.fid_x, p.fid_y, p.ring_x, p.ring_y, p.b_col, p.m_col,
                              p.f_col, template_.data(), p.inner_dark, p.do_rct) < 0)
        return -1;
    workWidth_ = p.tdx;
    workHeight_ = p.tdy;
    return 0;
}

int FiducialCorrelation::GenerateSized(const FidTemplateParms& p)
{
    if (Init() < 0)
        return -1;
    // parms_ is left alone: a following GetTempFid still takes its zc_mode from there, not the 0
    // passed in here, and the next DoElipticalTemplate draws the configured template over this
    // one.
    if (generate_fid_template(p.tdx, p.tdy, p.fid_x, p.fid_y, p.ring_x, p.ring_y, p.b_col, p.m_col,
                              p.f_col, template_.data(), p.inner_dark, p.do_rct) < 0)
        return -1;
    workWidth_ = p.tdx;
    workHeight_ = p.tdy;
    templateMade_ = true;
    return 0;
}

int FiducialCorrelation::GenerateScaled(int w, int h, int b_col, int m_col, int f_col, int shape,
                                        int inner_dark)
{
    // w = 10 gives a template 28 wide around a shape 20 wide, a margin of 4 on either side. The
    // ring is one pixel smaller than the shape, so for an ellipse or a rectangle the fiducial
    // covers it.
    return GenerateSized(
        {w * 28 / 10, h * 28 / 10, w, h, w - 1, h - 1, b_col, m_col, f_col, 0, inner_dark, shape});
}

int FiducialCorrelation::GeneratePadded(int w, int h, int b_col, int m_col, int f_col, int shape,
                                        int inner_dark)
{
    // w = 10 also gives 28, but the ring's half-width is 11: a rim one pixel wide shows around the
    // fiducial, with 3 cells of background beyond it.
    return GenerateSized(
        {2 * w + 8, 2 * h + 8, w, h, w + 1, h + 1, b_col, m_col, f_col, 0, inner_dark, shape});
}

int FiducialCorrelation::InitTempFid()
{
    if (Init() < 0)
        return -1;
    // A template made earlier is kept, including one from GenerateScaled or GeneratePadded.
    if (!templateMade_)
        return DoElipticalTemplate();
    return 0;
}

int FiducialCorrelation::GetCurTempFid(const CorrImage& image, int x1, int y1, int x2, int y2,
                                       int* cx, int* cy)
{
    log_printf("x1 = %d, y_1 = %d, x2 = %d, y2 = %d, do_rct = %d", x1, y1, x2, y2, parms_.do_rct);
    if (InitTempFid() < 0)
    {
        log_printf("get_cur_temp_fid: could not initialise, returning -1");
        return -1;
    }
    if (parms_.do_rct < 10)
        return GetTempFid(image, x1, y1, x2, y2, cx, cy);
    if (parms_.do_rct <= 11)
    {
        log_printf("get_cur_temp_fid: Arrow + reflowed fiducials");
        // The centroid reads the current image: the searched one for its
        // duration.
        unsigned char* const saved = vram;
        vram = const_cast<unsigned char*>(image.pixels);
        // The template's fields serve other ends here: do_rct 10 or 11 goes in as 0 or 1, and just
        // the lowest bit of b_col is used, so 60 passes 0 and 61 passes 1.
        const int score = bright_spot_centroid(x1, y1, x2, y2, parms_.f_col, cx, cy,
                                               parms_.do_rct - 10, parms_.b_col & 1);
        vram = saved;
        return score;
    }
    log_printf("get_cur_temp_fid: large fiducials");
    // The box locator reads the current image: the searched one for its
    // duration. A dark background means a bright mark.
    unsigned char* const saved = vram;
    vram = const_cast<unsigned char*>(image.pixels);
    const int score = boxfid(x1, y1, x2, y2, parms_.fid_x, parms_.fid_y,
                             parms_.b_col < parms_.f_col ? 1 : 0, cx, cy);
    vram = saved;
    return score;
}

int FiducialCorrelation::GetTempFid(const CorrImage& image, int x1, int y1, int x2, int y2, int* cx,
                                    int* cy)
{
    log_printf("get_temp_fid: x1 = %d, y1 = %d, x2 = %d, y2 = %d, zc_mode = %d", x1, y1, x2, y2,
               parms_.zc_mode);
    // The replacement is written back, so Parms() reports 2 from now on.
    if (parms_.zc_mode == 0)
        parms_.zc_mode = 2;
    const CorrSearchParms& s = search_;
    const double score = ClimbSearch(image, x1, y1, x2, y2, template_.data(), workWidth_,
                                     workHeight_, cx, cy, s.jump_x, s.jump_y, s.leap_x, s.leap_y);
    const int wholeX = *cx;
    const int wholeY = *cy;
    // The offsets are in hundredths of a step, not of a pixel, hence the product with the step
    // below. A whole x of 120 with an offset of 25 gives 12025 at a step of 1, but 12100 when the
    // search ended in a coarse grid with a leap of 4.
    const CorrSubPixel sub = corr_sub_pixel(hood_, parms_.zc_mode);
    *cx = 100 * wholeX + sub.dx * hood_.stepX;
    *cy = 100 * wholeY + sub.dy * hood_.stepY;
    log_printf("dcx = %f, dcy = %f, val = %d, *cx = %d, *cy = %d", sub.dx / 100.0, sub.dy / 100.0,
               static_cast<int>(score), *cx, *cy);
    return static_cast<int>(score);
}

int FiducialCorrelation::CorrSearchFixed(const CorrImage& image, int x1, int y1, int x2, int y2,
                                         int* cx, int* cy)
{
    const CorrSearchParms& s = search_;
    const double score = ClimbSearch(image, x1, y1, x2, y2, template_.data(), workWidth_,
                                     workHeight_, cx, cy, s.jump_x, s.jump_y, s.leap_x, s.leap_y);
    *cx *= 100;
    *cy *= 100;
    return static_cast<int>(score);
}

double FiducialCorrelation::ScoreAt(const CorrImage& image, int x, int y, const int* templ, int tdx,
                                    int tdy, int jx, int jy)
{
    // A missing entry comes back as -1 and fails this test; so does a stored 0, which is simply
    // computed again. The key holds neither template nor sampling, so whoever changes one of them
    // must clear the cache first.
    const double cached = grid_.Find(x, y);
    if (cached > 0 && cached <= kCorrStopLevel)
        return cached;
    const double score = coor_no(image.pixels, x, y, image.pitch, templ, tdx, tdy, jx, jy);
    grid_.Store(x, y, score);
    return score;
}

double FiducialCorrelation::SearchCorr(const CorrImage& image, int x1, int y1, int x2, int y2,
                                       const int* templ, int tdx, int tdy, int* cx, int* cy,
                                       int jump_x, int jump_y, int leap_x, int leap_y)
{
    log_printf("search_corr: X1= %3d, Y= %3d X2= %3d, Y2=%3d, tdx=%3d, tdy= %3d", x1, y1, x2, y2,
               tdx, tdy);
    grid_.Clear();
    *cx = x1;
    *cy = y1;
    // With both horizontal steps below 1 no search is made; ClimbSearch then answers with the
    // box's centre and a score of 0.
    if (leap_x < 1 && jump_x < 1)
        return 0;
    leap_x = std::max(leap_x, 1);
    leap_y = std::max(leap_y, 1);
    jump_x = std::max(jump_x, 1);
    jump_y = std::max(jump_y, 1);
    // Corners off the image score 0: the grid starts and ends within it.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, XS);
    y2 = std::min(y2, YS);
    // Past this test at least one column and one row exist, so the counts below are 1 or more and
    // the result array is not empty.
    if (image.pixels == nullptr || templ == nullptr || tdx < 1 || tdy < 1 || x2 - tdx < x1 ||
        y2 - tdy < y1)
    {
        log_printf("search_corr: the search box holds no template position");
        return 0;
    }
    // Must be given the template and sampling that the scoring after it uses; ClimbSearch repeats
    // the call for each finer sampling for the same reason.
    template_stats(templ, tdx, tdy, jump_x, jump_y);
    // A box from 100 to 200 with a template 50 wide and a leap of 4 gives 50 / 4 + 1 = 13 columns;
    // the last corner is 148 and its template ends at 198, inside the box.
    const int columns = (x2 - tdx - x1) / leap_x + 1;
    const int rows = (y2 - tdy - y1) / leap_y + 1;
    std::vector<double> scores(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    coor_no_grid(image.pixels, x1, y1, columns, rows, leap_x, leap_y, image.pitch, templ, tdx, tdy,
                 jump_x, jump_y, scores.data());
    double best = kCorrNothingYet;
    // The whole grid is scored already, but the scan stops at the first perfect score. Positions
    // after it never reach the cache, and ClimbSearch counts them as 0.
    for (int i = 0; i < rows && best < kCorrStopLevel; ++i)
    {
        for (int j = 0; j < columns; ++j)
        {
            const int x = x1 + j * leap_x;
            const int y = y1 + i * leap_y;
            const double score = scores[static_cast<std::size_t>(i) * columns + j];
            grid_.Store(x, y, score);
            // Strictly greater, so among equal scores the topmost row wins, and in it the leftmost
            // column.
            if (score > best)
            {
                best = score;
                *cx = x;
                *cy = y;
            }
            if (best >= kCorrStopLevel)
                break;
        }
    }
    log_printf("search_corr, Max_val = %3d at hits [%3d] [%3d]", static_cast<int>(best), *cx, *cy);
    return best;
}

double FiducialCorrelation::EvaluateNeighbourhood(const CorrImage& image, int x, int y,
                                                  const int* templ, int tdx, int tdy, int jx,
                                                  int jy, int* bestK)
{
    // Positions skipped for a negative coordinate, or not reached because of the early stop, keep
    // a score of 0.
    hood_.scores.fill(0);
    hood_.coarse = false;
    *bestK = 0;
    for (int k = 0; k < kCorrNeighbours; ++k)
    {
        const int px = x + hood_.stepX * kCorrSpiralDx[static_cast<std::size_t>(k)];
        const int py = y + hood_.stepY * kCorrSpiralDy[static_cast<std::size_t>(k)];
        double score = 0;
        if (px < 0 || py < 0)
            log_printf("get_angles: neg at %d %d %d", px, py, k);
        else
            score = ScoreAt(image, px, py, templ, tdx, tdy, jx, jy);
        hood_.scores[static_cast<std::size_t>(k)] = score;
        // A tie stays with the earlier index, so an equal neighbour never displaces the centre.
        // ClimbSearch relies on this: each move needs a strictly better score, which keeps it from
        // circling on a flat area.
        if (score > hood_.scores[static_cast<std::size_t>(*bestK)])
            *bestK = k;
        if (score >= kCorrStopLevel)
            break;
    }
    return hood_.scores[static_cast<std::size_t>(*bestK)];
}

double FiducialCorrelation::ClimbSearch(const CorrImage& image, int x1, int y1, int x2, int y2,
                                        const int* templ, int tdx, int tdy, int* cx, int* cy,
                                        int jump_x, int jump_y, int leap_x, int leap_y)
{
    int x = 0;
    int y = 0;
    // Without the reset a search that scores nothing would leave the previous search's
    // neighbourhood for the sub-pixel step.
    hood_ = CorrNeighbourhood{};
    double best =
        SearchCorr(image, x1, y1, x2, y2, templ, tdx, tdy, &x, &y, jump_x, jump_y, leap_x, leap_y);
    if (best <= 0)
    {
        // Nothing scored: the box's centre, and no mark.
        *cx = (x1 + x2) / 2;
        *cy = (y1 + y2) / 2;
        bestScore_ = 0;
        return 0;
    }
    if (best >= kCorrStopLevel)
    {
        // The sub-pixel step reads the coarse neighbours, a leap apart.
        hood_.coarse = true;
        hood_.stepX = std::max(leap_x, 1);
        hood_.stepY = std::max(leap_y, 1);
        for (int k = 0; k < kCorrNeighbours; ++k)
        {
            const double cached =
                grid_.Find(x + hood_.stepX * kCorrSpiralDx[static_cast<std::size_t>(k)],
                           y + hood_.stepY * kCorrSpiralDy[static_cast<std::size_t>(k)]);
            // The cache's -1 for a corner that was not scored becomes 0, the value an unscored
            // neighbour has in the climb as well.
            hood_.scores[static_cast<std::size_t>(k)] = std::max(cached, 0.0);
        }
        *cx = x + tdx / 2;
        *cy = y + tdy / 2;
        foundX_ = x;
        foundY_ = y;
        bestScore_ = best;
        return best;
    }
    // The first climb step is half a leap. With a leap of 8 the steps are 4, 2 and 1, and as the
    // spiral reaches three steps out, the first round sees 12 pixels either way, more than the gap
    // between grid positions. The box bounds the coarse grid alone; the climb may move the corner
    // beyond it.
    int stepX = std::max(leap_x / 2, 1);
    int stepY = std::max(leap_y / 2, 1);
    int jx = std::max(jump_x / 2, 1);
    int jy = std::max(jump_y / 2, 1);
    int cachedJx = std::max(jump_x, 1);
    int cachedJy = std::max(jump_y, 1);
    // The climb ends on a step of one pixel, so that the sub-pixel step reads
    // a neighbourhood one pixel apart.
    for (;;)
    {
        // Scores taken at different samplings cannot be compared. A jump of 4 becomes 2 here and
        // empties the cache; a jump of 1 stays 1, and the coarse scores are reused.
        if (jx != cachedJx || jy != cachedJy)
        {
            grid_.Clear();
            cachedJx = jx;
            cachedJy = jy;
        }
        template_stats(templ, tdx, tdy, jx, jy);
        hood_.stepX = stepX;
        hood_.stepY = stepY;
        for (;;)
        {
            int k = 0;
            // Replaces the score of the coarser round even when the new one is lower, so best
            // belongs to the current sampling.
            best = EvaluateNeighbourhood(image, x, y, templ, tdx, tdy, jx, jy, &k);
            // The centre beats its 48 neighbours: this step has nothing more to gain, and the
            // finer one takes over.
            if (k == 0)
                break;
            x += stepX * kCorrSpiralDx[static_cast<std::size_t>(k)];
            y += stepY * kCorrSpiralDy[static_cast<std::size_t>(k)];
            // Close enough to perfect to end the moves at this step; the halving still continues
            // down to one pixel.
            if (best >= kCorrClimbStop)
            {
                // The neighbourhood the sub-pixel step reads is the one
                // around the position the climb ends on.
                best = EvaluateNeighbourhood(image, x, y, templ, tdx, tdy, jx, jy, &k);
                break;
            }
        }
        // Both steps must have reached 1: leaps of 8 and 2 give the pairs 4 and 1, 2 and 1, 1 and
        // 1. The sampling has no say in it, so a leap of 4 with a jump of 16 ends on a sampling of
        // 4.
        if (stepX / 2 < 1 && stepY / 2 < 1)
            break;
        stepX = std::max(stepX / 2, 1);
        stepY = std::max(stepY / 2, 1);
        jx = std::max(jx / 2, 1);
        jy = std::max(jy / 2, 1);
    }
    *cx = x + tdx / 2;
    *cy = y + tdy / 2;
    // The corner is kept beside the reported centre because halving an odd side drops a half: a
    // width of 51 puts the centre at corner + 25.
    foundX_ = x;
    foundY_ = y;
    bestScore_ = best;
    // The cross needs a score above the found level, while the line printed below appears for weak
    // matches too.
    if (best > kCorrFoundLevel && fast_ == 0)
    {
        display_set_colour(2);
        draw_cross(*cx, *cy);
    }
    if (fast_ == 0)
        ConsolePrintf("%4d %4d %.3f\n", *cx, *cy, best);
    return best;
}
