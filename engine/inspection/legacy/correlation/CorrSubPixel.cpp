/*
 * Refines a whole-pixel correlation peak from the scores around it. A fine neighbourhood is first
 * fitted with a Gaussian: the logarithms of the scores make the problem linear, and the normal
 * equations are summed and solved for five coefficients. Whenever the fit gives nothing, or the
 * neighbourhood is coarse, a three-point interpolation in x and in y takes over, so the caller
 * receives a correction either way and can tell from the fitted flag which one it is.
 */
#include "engine/inspection/legacy/correlation/CorrSubPixel.h"

#include "engine/inspection/legacy/correlation/FiducialCorrelation.h"

#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace
{

constexpr int kUnknowns = 5;
constexpr double kSingular = 1e-12;
// A fitted peak further than this from the centre (hundredths of a step)
// lies outside the neighbourhood: the fit is not believed.
constexpr double kMaxFittedCorrection = 300;

using Matrix = std::array<std::array<double, kUnknowns + 1>, kUnknowns>;

// Gauss-Jordan on the augmented normal equations, with row exchange on the
// largest pivot; nothing when singular.
std::optional<std::array<double, kUnknowns>> Solve(Matrix m)
{
    for (int col = 0; col < kUnknowns; ++col)
    {
        int pivot = col;
        for (int row = col + 1; row < kUnknowns; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col]))
                pivot = row;
        // The largest pivot left in the column is tested before the division below; if even that
        // is nearly 0, the scores do not determine all the coefficients.
        if (std::fabs(m[pivot][col]) < kSingular)
            return std::nullopt;
        std::swap(m[col], m[pivot]);
        const double p = m[col][col];
        for (double& v : m[col])
            v /= p;
        // The column is cleared above the pivot as well as below, so no back substitution is
        // needed and the last column ends up holding the solution.
        for (int row = 0; row < kUnknowns; ++row)
        {
            if (row == col)
                continue;
            const double f = m[row][col];
            for (int k = 0; k <= kUnknowns; ++k)
                m[row][k] -= f * m[col][k];
        }
    }
    std::array<double, kUnknowns> w{};
    for (int i = 0; i < kUnknowns; ++i)
        w[i] = m[i][kUnknowns];
    return w;
}

// ln(score) = -w0 dx^2/2 + w1 dx - w2/2 - w3 dy^2/2 + w4 dy.
std::optional<CorrSubPixel> GaussianFit(const CorrNeighbourhood& hood)
{
    Matrix m{};
    int used = 0;
    for (int k = 0; k < kCorrNeighbours; ++k)
    {
        const double score = hood.scores[static_cast<std::size_t>(k)];
        // Written as a negation so that a NaN score is left out too; the logarithm below needs a
        // value above 0.
        if (!(score > 0))
            continue;
        const double dx = kCorrSpiralDx[static_cast<std::size_t>(k)];
        const double dy = kCorrSpiralDy[static_cast<std::size_t>(k)];
        const std::array<double, kUnknowns> row = {-dx * dx / 2, dx, -0.5, -dy * dy / 2, dy};
        const double observed = std::log(score);
        for (int i = 0; i < kUnknowns; ++i)
        {
            // Adds this score's share to the normal equations: products of the coefficients on the
            // left, coefficients times ln(score) in the extra column.
            for (int j = 0; j < kUnknowns; ++j)
                m[i][j] += row[i] * row[j];
            m[i][kUnknowns] += row[i] * observed;
        }
        ++used;
    }
    // Five unknowns need at least five scores.
    if (used < kUnknowns)
        return std::nullopt;
    const auto w = Solve(m);
    if (!w || (*w)[0] == 0 || (*w)[3] == 0)
        return std::nullopt;
    // The peak is where the slope -w0 dx + w1 is 0, so dx = w1 / w0: with w0 0.4 and w1 0.1 that
    // is 0.25 step, or 25 hundredths. The same holds in y for w4 / w3.
    const double cx = 100 * (*w)[1] / (*w)[0];
    const double cy = 100 * (*w)[4] / (*w)[3];
    // Also keeps the casts to int below within range, as converting an infinite or huge double is
    // undefined.
    if (!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) > kMaxFittedCorrection ||
        std::fabs(cy) > kMaxFittedCorrection)
        return std::nullopt;
    return CorrSubPixel{static_cast<int>(cx), static_cast<int>(cy), true};
}

double At(const CorrNeighbourhood& hood, int k)
{
    return hood.scores[static_cast<std::size_t>(k)];
}

// Spiral indices of the 3 x 3 centre: [row y+1][column x+1].
constexpr int kCentre[3][3] = {{4, 3, 2}, {5, 0, 1}, {6, 7, 8}};

// Mode 1 uses just the middle row and middle column. The other modes first add up the three
// columns and three rows of the 3 x 3 centre, the middle cell weighted 1 in mode 3 and 2
// otherwise, so that all nine scores take part.
CorrSubPixel Interpolated(const CorrNeighbourhood& hood, int zc_mode)
{
    auto cell = [&hood](int dx, int dy) { return At(hood, kCentre[dy + 1][dx + 1]); };
    if (zc_mode == 1)
        return {corr_three_point(cell(-1, 0), cell(0, 0), cell(1, 0)),
                corr_three_point(cell(0, -1), cell(0, 0), cell(0, 1)), false};
    const double middle = zc_mode == 3 ? 1 : 2;
    auto column = [&](int dx) { return cell(dx, -1) + middle * cell(dx, 0) + cell(dx, 1); };
    auto row = [&](int dy) { return cell(-1, dy) + middle * cell(0, dy) + cell(1, dy); };
    return {corr_three_point(column(-1), column(0), column(1)),
            corr_three_point(row(-1), row(0), row(1)), false};
}

} // namespace

int corr_three_point(double a, double b, double c)
{
    const double denominator = 2 * b - a - c;
    if (b == 1000 || a == 0 || b == 0 || c == 0 || denominator == 0)
        return 0;
    // Positive means towards c. For 800, 900, 850 the denominator is 150 and f is 66.7 - 50,
    // giving 16; equal neighbours give 0.
    const double f = 100 * (b - a) / denominator - 50;
    // Nearly straight scores put the peak far away: 800, 810, 819 have denominator 1 and f 950, so
    // the centre is left uncorrected.
    if (!std::isfinite(f) || std::fabs(f) > kMaxFittedCorrection)
        return 0;
    return static_cast<int>(f);
}

CorrSubPixel corr_sub_pixel(const CorrNeighbourhood& hood, int zc_mode)
{
    if (!hood.coarse)
        if (const auto fitted = GaussianFit(hood))
            return *fitted;
    return Interpolated(hood, zc_mode);
}
