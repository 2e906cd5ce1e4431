// Teaching fiducials: locating one in a fresh image with the current type,
// measuring a correlation score, and training a type from a spot.

#include "engine/board/legacy/cad/FiducialTypes.h"

#include "engine/board/legacy/LegacyOutput.h"
#include "engine/board/legacy/training/SpotClassifier.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/LightingLink.h"
#include "engine/board/links/ScaleLink.h"
#include "engine/board/links/TableMoveLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/image/display/ImagePlanes.h"

#include <algorithm>
#include <optional>

namespace
{

// Scores how well the current fiducial type matches the image and adjusts the type towards a
// better score. A score comes from laying a window about a point, preparing correlation and
// lighting, and letting Do1Fid search; update_corr_parms must have handed over the type's values
// by then. Training starts from a classified spot and settles LEDs, then shape, then size, each
// step keeping the earlier winners. It works directly on the shared record, so a failed training
// leaves the type partly changed but unsaved.
constexpr int kFidWindowMargin = 5;
constexpr int kTrainSizeStep = 5;
constexpr int kTrainSizeSteps = 10;
constexpr int kTrainRingGap = 40;
constexpr double kTrainTemplateFactor = 2.8;

struct FidWindow
{
    int x1, y1, x2, y2;
};

// Half the search area in pixels (x rounded up to even) about (x, y), kept
// inside the image by the margin.
FidWindow SearchWindowAbout(int x, int y)
{
    const kyv::cad::FiducialParms& p = kyv::cad::fiducial_parms();
    // Each side reaches out by the whole converted size: 75 pixels become 76, and with x at 300 in
    // a wide enough image the window runs from 224 to 376. Without a scale the micrometre figure
    // serves as pixels.
    int hx = static_cast<int>(scale_link().MicronsToPixelsX(p.search_x).value_or(p.search_x));
    const int hy = static_cast<int>(scale_link().MicronsToPixelsY(p.search_y).value_or(p.search_y));
    hx += hx % 2;
    // The upper bounds never drop below the margin, because std::clamp needs a low bound that does
    // not exceed the high one, even for a tiny image.
    const int right = std::max(XS - 1 - kFidWindowMargin, kFidWindowMargin);
    const int bottom = std::max(YS - 1 - kFidWindowMargin, kFidWindowMargin);
    return {
        std::clamp(x - hx, kFidWindowMargin, right), std::clamp(y - hy, kFidWindowMargin, bottom),
        std::clamp(x + hx, kFidWindowMargin, right), std::clamp(y + hy, kFidWindowMargin, bottom)};
}

void PrepareFiducialSearch()
{
    inspection_run_link().PrepareFiducialCorrelation();
    lighting_link().SetFiducialLightingAsNeeded();
}

std::optional<int> ScoreIn(const FidWindow& w, int fiducial, int option1, int option2)
{
    int outputs[4] = {0, 0, 0, 0};
    return inspection_run_link().Do1Fid(w.x1, w.y1, w.x2, w.y2, outputs, fiducial, option1,
                                        option2);
}

void SetTrainedSize(kyv::cad::FiducialType& t, int size)
{
    // Size 101 gives a ring of 141 and a template of 282, the fraction of 282.8 being cut off.
    t.PX = t.PY = size;
    t.SX = t.SY = size + kTrainRingGap;
    t.TX = t.TY = static_cast<int>(kTrainTemplateFactor * size);
}

// The score of the current type with its values handed to the correlation.
std::optional<int> MeasureTrained(int x, int y)
{
    update_corr_parms();
    const int score = measure_fiducial_score(x, y);
    if (score < 0)
        return std::nullopt;
    return score;
}

// The size search: upwards from `start` in steps, turning round at the first
// fall from the last size that did not fall, ending at the second fall.
std::optional<int> SearchBestSize(kyv::cad::FiducialType& t, int start, int x, int y)
{
    // Say 100 scores 60, 105 scores 70 and 110 scores 65: this first fall turns the search back to
    // 105. Next 100 scores 60 again, the second fall, and 105 is returned.
    SetTrainedSize(t, start);
    std::optional<int> score = MeasureTrained(x, y);
    if (!score.has_value())
        return std::nullopt;
    int best = *score, bestSize = start;
    int previous = *score, lastKept = start, size = start, direction = kTrainSizeStep, falls = 0;
    for (int step = 0; step < kTrainSizeSteps; ++step)
    {
        size += direction;
        SetTrainedSize(t, size);
        score = MeasureTrained(x, y);
        if (!score.has_value())
            return std::nullopt;
        if (*score > best)
        {
            best = *score;
            bestSize = size;
        }
        // `previous` keeps the score from before the fall, so the first step the other way is
        // compared with the turning point. An equal score is no fall, yet it does not replace the
        // best.
        if (*score < previous)
        {
            if (++falls == 2)
                break;
            direction = -direction;
            size = lastKept;
            continue;
        }
        previous = *score;
        lastKept = size;
    }
    return bestSize;
}

} // namespace

int measure_fiducial_score(int x, int y)
{
    PrepareFiducialSearch();
    const kyv::cad::FiducialParms& p = kyv::cad::fiducial_parms();
    return ScoreIn(SearchWindowAbout(x, y), p.fiducial_name, 0, 0).value_or(-1);
}

int test_locate_fiducial(int name, int option1, int option2)
{
    const FidWindow window = SearchWindowAbout(XS / 2, YS / 2);
    PrepareFiducialSearch();
    // The move must end before the search, or the score could come from an image taken under way.
    inspection_run_link().GotoFid(name);
    table_move_link().Wait();
    update_corr_parms();
    return ScoreIn(window, name, option1, option2).value_or(-1);
}

int auto_train_fiducial(int x, int y)
{
    kyv::cad::FiducialType& t = kyv::cad::fiducial_parms().Current();
    spot_classify(x, y, 0);
    const bool bright = spot_polarity() == 1;
    t.FCOL = bright ? 250 : 50;
    t.BCOL = bright ? 50 : 250;
    t.MCOL = 150;
    const int d = spot_radius_scaled();
    SetTrainedSize(t, d);
    check_fiducial_parms();
    const std::optional<int> first = MeasureTrained(x, y);
    if (!first.has_value())
        return -1;
    t.F_LEDs = (t.F_LEDs == 0 || t.F_LEDs == 1) ? 2 : 0;
    const std::optional<int> other = MeasureTrained(x, y);
    if (!other.has_value())
        return -1;
    // A tie goes against the second setting: starting from 0, two scores of 700 lead to 2 and then
    // back to 0.
    if (*first >= *other)
        t.F_LEDs = t.F_LEDs == 2 ? 0 : 2;
    if (older_config().plxSplitterValue == 1)
    {
        int bestShape = 0, bestScore = -1;
        for (int shape = 0; shape <= 2; ++shape)
        {
            t.Rect = shape;
            const std::optional<int> score = MeasureTrained(x, y);
            if (!score.has_value())
                return -1;
            if (*score > bestScore)
            {
                bestScore = *score;
                bestShape = shape;
            }
        }
        t.Rect = bestShape;
    }
    else
    {
        t.Rect = 0;
    }
    const std::optional<int> size = SearchBestSize(t, d, x, y);
    if (!size.has_value())
        return -1;
    // The search leaves the type at the last size it tried, which need not be the best, so the
    // winner is set and handed over again before saving.
    SetTrainedSize(t, *size);
    update_corr_parms();
    save_fiducial_parms();
    return 1;
}
