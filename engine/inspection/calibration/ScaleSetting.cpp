/*
 * Measures the camera's scale by moving the table a known distance and seeing how far a fiducial
 * moves in the image. MeasureScaleAxis finds the fiducial at two mirrored positions, derives the
 * skew reading and lets ReportAxis store the new unit and pixel pair. FullAutoScaleSet repeats
 * this, first for the skew, then for both axes, and keeps medians. Distances and the last skew
 * reading live in the shared memory_, so they carry over from one measurement to the next.
 * Measurements must start with the table on fiducial 1, and a successful one ends there.
 */
#include "engine/inspection/calibration/ScaleSetting.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/image/legacy/OlderUtilities.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>

namespace
{

// An odd count gives a true middle entry, index 5 after sorting, with five readings on either
// side.
constexpr int kMedianReadings = 11;
constexpr int kGoodScore = 500;
// Below this score a search ends the averaging at once, while kGoodScore is the stricter mark the
// measurement as a whole is judged by.
constexpr int kStopScore = 300;
constexpr int kMaxRepeats = 16;
// Microns a pixel the scales file reader takes: 7 to 69.
constexpr std::int64_t kLowestQuotient = 7;
constexpr std::int64_t kQuotientLimit = 70;

[[gnu::format(printf, 2, 3)]] void Log(const char* where, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    LogMessageV(where, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, format, arguments);
    va_end(arguments);
}

// Adds a half and truncates, so 2.5 becomes 3. Values that are not finite or reach the int limits
// give 0, because casting them would be undefined.
int Rounded(double value)
{
    if (!std::isfinite(value) || value >= std::numeric_limits<int>::max() ||
        value <= std::numeric_limits<int>::min())
        return 0;
    return static_cast<int>(value + 0.5);
}

// value x 100 when it fits an int.
std::optional<int> Hundredfold(int value)
{
    // Widened before multiplying so the test sees the true product: 21474836 still fits an int as
    // 2147483600, while 21474837 does not.
    const std::int64_t wide = static_cast<std::int64_t>(value) * 100;
    if (wide > std::numeric_limits<int>::max() || wide < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(wide);
}

// Hundredths of a percent, so 5100 measured against 5000 set gives 10200. A zero set value gives 0
// in place of a division by zero.
int Percent(std::int64_t measured, std::int64_t set)
{
    return set != 0 ? static_cast<int>(measured * 10000 / set) : 0;
}

int EvenUp(int value)
{
    return value % 2 != 0 ? value + 1 : value;
}

bool StartsWithYes(const std::string& answer)
{
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

} // namespace

// Interactive answers are used as typed, ignoring axis and divisor. Otherwise the chosen axis gets
// its distance and the other gets 0, and MeasureScaleAxis later tells the axis by which distance
// is non-zero.
void ScaleSetting::ChooseDistances(int axis, int interactive, int divisor)
{
    const auto [xs, ys] = machine_.ImageSize();
    if (interactive != 0)
    {
        char question[96];
        std::snprintf(question, sizeof question,
                      "\nType X Distance [%5d], Y Dist = [%5d] : ", memory_.dxp, memory_.dyp);
        const std::string answer = machine_.Ask(question);
        int x = 0, y = 0;
        // Nine digits at most always fit an int. An empty answer reads nothing and keeps both
        // remembered distances, and a single number changes only X.
        const int read = std::sscanf(answer.c_str(), "%9d %9d", &x, &y);
        if (read >= 1)
            memory_.dxp = x;
        if (read >= 2)
            memory_.dyp = y;
        memory_.dxp = std::clamp(memory_.dxp, 0, 230);
        memory_.dyp = std::clamp(memory_.dyp, 0, 120);
        return;
    }
    if (axis == kScaleAxisX)
    {
        // The divisor is applied below: a 1600 pixel wide image gives 533, or 266 with divisor 2.
        memory_.dxp = xs <= 1000 ? 260 : xs / 3;
        memory_.dyp = 0;
    }
    else if (axis == kScaleAxisY)
    {
        memory_.dyp = ys <= 900 ? 170 : ys / 4;
        memory_.dxp = 0;
    }
    memory_.dxp /= divisor;
    memory_.dyp /= divisor;
}

// The fiducial's full size serves as the half window, so the search area is twice as large as the
// fiducial each way: 1000 microns at 20 microns a pixel gives 50 either side. Sizes that are not
// finite or reach a million pixels become 0.
std::pair<int, int> ScaleSetting::FiducialHalfWindow() const
{
    const auto [sizeX, sizeY] = machine_.FiducialSizeMicrons();
    const double halfW = scales_.MicronsToPixelsX(sizeX);
    const double halfH = scales_.MicronsToPixelsY(sizeY);
    const auto whole = [](double v)
    { return std::isfinite(v) && std::fabs(v) < 1e6 ? static_cast<int>(v) : 0; };
    return {EvenUp(whole(halfW)), EvenUp(whole(halfH))};
}

// Averages whole searches in hundredths of a pixel, truncating: 40010 and 40013 give 40011. With
// repeats of 0 or less nothing is snapped, the score is 0 and x and y stay untouched.
int ScaleSetting::AverageFiducialPosition(int x0, int y0, int x1, int y1, int* x, int* y,
                                          int repeats)
{
    repeats = std::min(repeats, kMaxRepeats);
    std::int64_t sumX = 0, sumY = 0;
    int score = 0;
    int found = 0;
    for (int i = 0; i < repeats; ++i)
    {
        machine_.SnapFiducial();
        int cx = 0, cy = 0;
        score = machine_.LocateFiducial(x0, y0, x1, y1, &cx, &cy);
        // Refreshed before the score is tested, so a failed search is shown as well.
        machine_.RefreshDisplay();
        if (score < kStopScore)
            return score;
        sumX += cx;
        sumY += cy;
        ++found;
    }
    if (found > 0 && x != nullptr && y != nullptr)
    {
        *x = static_cast<int>(sumX / found);
        *y = static_cast<int>(sumY / found);
    }
    return score;
}

// Looks for the fiducial where the table move should have put it: sign -1 is left of and above the
// image centre, +1 right of and below it. The table must already have been told to move.
ScaleSetting::Position ScaleSetting::MeasureAt(int sign, int halfW, int halfH, int repeats)
{
    const auto [xs, ys] = machine_.ImageSize();
    machine_.ClearDisplay();
    machine_.Snap(1);
    machine_.WaitTable();
    const int cx = sign * memory_.dxp + xs / 2;
    const int cy = sign * memory_.dyp + ys / 2;
    int y1 = cy - halfH, y2 = cy + halfH;
    // A window that leaves the image is shrunk at both ends alike.
    if (y1 < 0)
    {
        // Taking the same amount off both ends keeps the centre on cy: with cy 30 and half height
        // 50, the range -20 to 80 becomes 0 to 60.
        y2 += y1;
        y1 = 0;
    }
    if (y2 > ys - 1)
    {
        y1 += y2 - (ys - 1);
        y2 = ys - 1;
    }
    kyv::timing::SleepFor(std::chrono::microseconds(60000));
    machine_.Snap(8);
    Position at;
    // Read after the wait and the pause, so that the table position belongs to the same stop as
    // the images searched next.
    std::tie(at.tableX, at.tableY) = machine_.TablePosition();
    at.score =
        AverageFiducialPosition(cx - halfW, y1, cx + halfW, y2, &at.foundX, &at.foundY, repeats);
    return at;
}

void ScaleSetting::ReportAxis(bool xAxis, int interactive, int apply, int measured, int table,
                              int pixels)
{
    const char axis = xAxis ? 'X' : 'Y';
    const int distance = xAxis ? memory_.dxp : memory_.dyp;
    // Reads the scales at the moment it is called, so the first call shows the old scale and the
    // one after the update shows the new.
    const auto tenThousand = [&]
    {
        const int microns =
            Rounded(xAxis ? scales_.PixelsToMicronsX(10000) : scales_.PixelsToMicronsY(10000));
        ConsolePrintf("10000 pixels = %6d Microns in %c\n", microns, axis);
        Log("measure_scale_axis", "10000 pixels = %6d Microns_in_%c", microns, axis);
    };
    ConsolePrintf("D%c in Microns as measured = %6d, As set = %6d, Per= %4d\n", axis, measured,
                  table, Percent(measured, table));
    // The two positions lie two distances apart and pixels are in hundredths, hence 200: a
    // distance of 260 should measure 52000.
    ConsolePrintf("D%c in Pixels  as measured = %6d, As Set = %6d, Per= %4d\n", xAxis ? 'x' : 'y',
                  pixels, distance * 200,
                  Percent(pixels, static_cast<std::int64_t>(distance) * 200));
    tenThousand();
    if (apply == 0)
        return;
    if (interactive != 0 && !StartsWithYes(machine_.Ask(xAxis ? "Update X scales (y/n) : "
                                                              : "Update Y scales (y/n) : ")))
        return;
    // Pixels are already in hundredths, so the microns are scaled to match and unit / pixel is
    // microns a pixel: 10400 microns over 52000 gives 1040000 / 52000 = 20. A zero on either side
    // would make a useless scale, so the old pair stays.
    const std::optional<int> unit = Hundredfold(table);
    if (!unit || *unit == 0 || pixels == 0)
    {
        Log("measure_scale_axis", "%c scales not changed: %d microns over %d pixels x100", axis,
            table, pixels);
        return;
    }
    if (xAxis)
        scales_.SetXScale({*unit, pixels});
    else
        scales_.SetYScale({*unit, pixels});
    scales_.UpdateViewAndAspect();
    tenThousand();
}

int ScaleSetting::MeasureScaleAxis(int axis, int interactive, int apply, int repeats, int divisor)
{
    machine_.PrepareFiducial();
    divisor = std::clamp(divisor, 1, 3);
    ChooseDistances(axis, interactive, divisor);
    const auto [halfW, halfH] = FiducialHalfWindow();
    // Converted at a hundred times the size and divided afterwards, which leaves whole microns for
    // the table. These same values serve all three moves below.
    const int dxm = Rounded(scales_.PixelsToMicronsX(memory_.dxp * 100.0)) / 100;
    const int dym = Rounded(scales_.PixelsToMicronsY(memory_.dyp * 100.0)) / 100;
    ConsolePrintf("\nDXP= %4d, DXM= %5d,   DYP= %4d, DYM= %5d\n", memory_.dxp, dxm, memory_.dyp,
                  dym);
    machine_.WaitTable();

    // The moves assume the table stands on fiducial 1: to (+DXM, -DYM) of
    // it, then to (-DXM, +DYM).
    machine_.MoveTableBy(dxm, -dym);
    const Position first = MeasureAt(-1, halfW, halfH, repeats);
    // Twice the distance back, passing fiducial 1 to the mirrored position, so the measured span
    // is two distances long.
    machine_.MoveTableBy(-2 * dxm, 2 * dym);
    const Position second = MeasureAt(+1, halfW, halfH, repeats);
    // A first position that stopped early has no found position: the
    // measurement fails as a bad second one does.
    const int worst = first.score < kStopScore ? first.score : second.score;
    if (worst < kGoodScore)
    {
        ConsolePrintf("Fiducials are insufficiently good for scaling (%d is < 500)\n", worst);
        ConsolePrintf(
            "\nTry fixing the fiducials (F7 F8 F7) or use the S (manual scaling) command\n");
        return -1;
    }

    const int dx = second.foundX - first.foundX;
    const int dy = second.foundY - first.foundY;
    // Subtracted in opposite orders because the first move went up in X and down in Y. Both spans
    // come out positive for positive distances.
    const int tx = first.tableX - second.tableX;
    const int ty = second.tableY - first.tableY;
    const bool xAxis = memory_.dxp != 0;
    // The main axis' pixel span is the divisor of the skew reading, so a zero must stop here.
    if ((xAxis && dx == 0) || (!xAxis && dy == 0))
    {
        Log("measure_scale_axis", "the fiducial did not move in the image (dx %d, dy %d)", dx, dy);
        return -1;
    }
    // Sideways drift per 1000 along the main axis: dx 52000 with dy 520 reads 10. The minus sign
    // for Y makes the same camera rotation read alike on both axes. A failed measurement returns
    // earlier and leaves the previous reading.
    memory_.lastSkewReading = xAxis ? dy * 1000.0 / dx : dx * -1000.0 / dy;
    const double reading = memory_.lastSkewReading;
    Log("measure_scale_axis",
        "Dy_in_Pixels x100 is %4d  (%4d) Dx= %6d (%6d) Skew= %8.5f grad - before /=10 ", dy, ty, dx,
        tx, reading);
    // Both are converted before ReportAxis can replace the scales, so the report compares the old
    // scale with the table's movement.
    const int mx = Rounded(scales_.PixelsToMicronsX(dx)) / 100;
    const int my = Rounded(scales_.PixelsToMicronsY(dy)) / 100;
    if (xAxis)
    {
        ReportAxis(true, interactive, apply, mx, tx, dx);
        ConsolePrintf("Dy in Pixels x100 is %3d  Dx= %6d  Skew= %8.5f grad\n", dy, dx, reading);
        Log("measure_scale_axis", "Dy_in_Pixels x100 is %3d  Dx= %6d  Skew= %8.5f grad", dy, dx,
            reading);
    }
    // Not an else: with both distances typed in, both axes are reported and may be updated from
    // the one pair of positions.
    if (memory_.dyp != 0)
    {
        ReportAxis(false, interactive, apply, my, ty, dy);
        ConsolePrintf("Dx in Pixels x100 is %3d, Skew= %8.5f grad\n", dx, reading);
        Log("measure_scale_axis", "Dx_in_Pixels x100 is %3d, Skew= %8.5f grad", dx, reading);
    }
    Log("measure_scale_axis", "xvs = %6d yvs = %6d", scales_.ViewWidthMicrons(),
        scales_.ViewHeightMicrons());
    // The moves of +1, -2 and +1 distances add up to zero, which puts the table back on fiducial 1
    // as the next measurement expects.
    machine_.MoveTableBy(dxm, -dym);
    machine_.RefreshFiducialParameters();
    return 0;
}

void ScaleSetting::SkewSet(double median)
{
    // The reading is a slope times 1000, so 1000 is the other side of the angle: a median of 10
    // gives about 0.01 radians.
    const double angle = safe_atan2(median, 1000.0);
    scales_.SetCameraSkewAngle(angle);
    Log("skew_set", "skew_set %6.4f to %6.4f", median, angle);
}

bool ScaleSetting::ScalesWithinLimits(ScalePair x, ScalePair y) const
{
    const auto within = [](ScalePair pair)
    {
        if (pair.pixel == 0)
            return false;
        // Whole division, so 69.9 microns a pixel counts as 69 and passes while 70 fails. A pair
        // with just one negative value fails as well.
        const std::int64_t quotient = static_cast<std::int64_t>(pair.unit) / pair.pixel;
        return quotient >= kLowestQuotient && quotient < kQuotientLimit;
    };
    return within(x) && within(y);
}

void ScaleSetting::FullAutoScaleSet(int mode)
{
    // Kept before anything else, since each successful measurement below overwrites the stored
    // scales at once.
    const ScalePair oldX = scales_.XScale(), oldY = scales_.YScale();
    scales_.SetAutoScaleFlag(1);
    if (machine_.AtViewOrFiducial())
        machine_.GotoFirstFiducial();
    // The skew has to be measured with its own correction off, or the old angle would enter the
    // new reading. It goes back on once SkewSet has stored the angle.
    machine_.SetSkewCorrection(false);

    ConsolePrintf("Automatic Scale and Camera Skew Setting\n\n");
    ConsolePrintf("Setting the X scales\n\n");
    // Half the distance first: a scale 5 percent out misplaces the fiducial by 6.5 pixels at 130
    // but by 13 at 260. The full distance then starts from a better scale.
    if (MeasureScaleAxis(kScaleAxisX, 0, 1, 2, 2) == -1)
    {
        ConsolePrintf("\nError Setting the scales due to bad Fiducial Image\n ");
        // A failed measurement returns before its last move, so the table still stands at the
        // second position.
        machine_.GotoFirstFiducial();
        scales_.SetAutoScaleFlag(0);
        return;
    }

    std::array<double, kMedianReadings> readings{};
    for (double& reading : readings)
    {
        MeasureScaleAxis(kScaleAxisX, 0, 1, 2, 1);
        // Copied even after a failed pass, in which case the previous reading counts once more.
        reading = memory_.lastSkewReading;
    }
    std::sort(readings.begin(), readings.end());
    SkewSet(readings[kMedianReadings / 2]);

    machine_.SetSkewCorrection(true);
    ConsolePrintf("\nSetting the Y scales\n");
    MeasureScaleAxis(kScaleAxisY, 0, 1, 2, 2);
    MeasureScaleAxis(kScaleAxisY, 0, 1, 2, 1);

    // Failed re-measurements leave the previous pair, which counts again.
    std::array<ScalePair, kMedianReadings> xPairs{}, yPairs{};
    for (ScalePair& pair : xPairs)
    {
        ConsolePrintf("Re-Setting the X scales, Mode = %d\n\n", mode);
        MeasureScaleAxis(kScaleAxisX, 0, 1, 4, 1);
        pair = scales_.XScale();
    }
    for (ScalePair& pair : yPairs)
    {
        ConsolePrintf("\nRe-Setting the Y scales\n");
        MeasureScaleAxis(kScaleAxisY, 0, 1, 4, 1);
        pair = scales_.YScale();
    }
    // Whole pairs are sorted, so the median's unit and pixel values come from one measurement and
    // are never mixed.
    const auto byPixel = [](ScalePair a, ScalePair b) { return a.pixel < b.pixel; };
    std::stable_sort(xPairs.begin(), xPairs.end(), byPixel);
    std::stable_sort(yPairs.begin(), yPairs.end(), byPixel);
    const ScalePair newX = xPairs[kMedianReadings / 2], newY = yPairs[kMedianReadings / 2];
    scales_.SetXScale(newX);
    scales_.SetYScale(newY);

    if (!ScalesWithinLimits(newX, newY))
    {
        ConsolePrintf("New scales outside safety limits\n");
        Log("full_auto_scale_set", "In full_auto_scale_set : Scales can't be set.\n");
        Log("full_auto_scale_set", "old x_pixel = %d new x_pixel = %d\n", oldX.pixel, newX.pixel);
        Log("full_auto_scale_set", "old x_unit = %d new x_unit = %d\n", oldX.unit, newX.unit);
        Log("full_auto_scale_set", "old y_pixel = %d new y_pixel = %d\n", oldY.pixel, newY.pixel);
        Log("full_auto_scale_set", "old y_unit = %d new y_unit = %d\n", oldY.unit, newY.unit);
        // The measurements have already applied their own pairs, so the old ones must be put back
        // explicitly. The save below then writes these.
        scales_.SetXScale(oldX);
        scales_.SetYScale(oldY);
        machine_.RefreshFiducialParameters();
    }
    scales_.UpdateViewAndAspect();
    machine_.SaveScales();
    machine_.AppendSummary("! Auto Scaled System\n");
    scales_.SetAutoScaleFlag(0);
}

void ScaleSetting::ManualScale(int dx, int dy)
{
    const std::int64_t factor = scales_.UnitsFactor();
    ScalePair x = scales_.XScale(), y = scales_.YScale();
    // Computed in 64 bits and checked for both axes before either is stored, so a refusal changes
    // neither. With factor 25 a dx of 2 adds 50, and a unit of 2000 with dx -80 would reach 0 and
    // is refused.
    const std::int64_t newX = x.unit + dx * factor, newY = y.unit + dy * factor;
    if (newX < 1 || newY < 1 || newX > std::numeric_limits<int>::max() ||
        newY > std::numeric_limits<int>::max())
    {
        Log("manual_scale", "units %lld and %lld refused: the scales stay",
            static_cast<long long>(newX), static_cast<long long>(newY));
        return;
    }
    x.unit = static_cast<int>(newX);
    y.unit = static_cast<int>(newY);
    scales_.SetXScale(x);
    scales_.SetYScale(y);
    if (factor == 25)
        ConsolePrintf("\nX-Micron = %4d, Y-Micron = %4d", x.unit, y.unit);
    else
        ConsolePrintf("\nX-Thou   = %4d, Y-Thou   = %4d", x.unit, y.unit);
    // The view size has to follow the new units before the current view is inspected again with
    // them.
    scales_.UpdateViewAndAspect();
    machine_.InspectCurrentView();
    machine_.RefreshDisplay();
}
