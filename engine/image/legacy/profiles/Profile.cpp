/*
 * Keeps a run of up to kProfileCapacity samples and does arithmetic, filtering, peak finding, line
 * fitting and drawing on it. count_ alone tells how many entries of samples_ are valid; Capped and
 * the limit in Append hold it within the capacity, and entries beyond it are leftovers. Modifying
 * methods such as Smooth and Add work in place and return the profile, so calls can be chained.
 * Min and Max find an index first and let RefinedPosition turn it into a fractional position.
 */
#include "engine/image/legacy/profiles/Profile.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/DisplayApi.h"

#include <algorithm>
#include <cmath>

namespace
{

int Capped(int count)
{
    return std::clamp(count, 0, kProfileCapacity);
}

// The sub-sample position of an extreme at i: refined only with two samples
// to spare on either side.
double RefinedPosition(const double* x, int count, int i)
{
    if (i > 1 && i < count - 2)
        return i + subsample_peak_offset(x[i - 1], x[i], x[i + 1]);
    return i;
}

} // namespace

double subsample_peak_offset(double a, double b, double c)
{
    // The result leans towards the side with the smaller step: 1, 5, 3 has steps of 4 and 2, so 4
    // / 6 - 0.5 = +0.17. It stays within -0.5..0.5, and the absolute steps make it serve minima as
    // well.
    const double d1 = std::fabs(b - a);
    const double d2 = std::fabs(c - b);
    if (d1 + d2 == 0)
        return 0;
    return d1 / (d1 + d2) - 0.5;
}

CProfile& CProfile::Clear()
{
    count_ = 0;
    return *this;
}

CProfile& CProfile::Fill(int count, double value)
{
    count_ = Capped(count);
    std::fill_n(samples_.begin(), count_, value);
    return *this;
}

CProfile& CProfile::SetFromDoubles(const double* values, int count)
{
    // A null pointer gives a count of 0, so the copy below reads nothing.
    count_ = values == nullptr ? 0 : Capped(count);
    std::copy_n(values, count_, samples_.begin());
    return *this;
}

CProfile& CProfile::SetFromInts(const int* values, int count)
{
    count_ = values == nullptr ? 0 : Capped(count);
    std::copy_n(values, count_, samples_.begin());
    return *this;
}

CProfile& CProfile::Smooth()
{
    if (count_ < 2)
        return *this;
    // Holds the unsmoothed left neighbour, as the array is overwritten on the way. The weights add
    // up to one at the ends and in the middle, so a constant profile keeps its level; 0, 10, 0
    // becomes 2.5, 6, 2.5.
    double previous = samples_[0];
    samples_[0] = (3 * samples_[0] + samples_[1]) / 4;
    for (int i = 1; i < count_ - 1; ++i)
    {
        const double here = samples_[i];
        samples_[i] = (previous + 3 * here + samples_[i + 1]) / 5;
        previous = here;
    }
    const int last = count_ - 1;
    samples_[last] = (3 * samples_[last] + previous) / 4;
    return *this;
}

void CProfile::Derivative(CProfile* out) const
{
    if (out == nullptr)
        return;
    const int n = count_;
    if (n < 2)
    {
        out->Fill(n, 0);
        return;
    }
    // out may be this profile: keep the sample the next difference needs.
    double before = samples_[0];
    out->samples_[0] = 0;
    for (int i = 1; i < n - 1; ++i)
    {
        const double here = samples_[i];
        // This central difference is not halved: the ramp 0, 2, 4 gives 4 in the middle, twice its
        // step.
        out->samples_[i] = samples_[i + 1] - before;
        before = here;
    }
    out->samples_[n - 1] = 0;
    out->count_ = n;
}

double CProfile::Min(double& position) const
{
    // The strict comparison keeps the first of equal minima and passes over NaN samples. An empty
    // profile returns this start value with position 0.
    double best = kProfileEmptyMinimum;
    int index = -1;
    for (int i = 0; i < count_; ++i)
        if (samples_[i] < best)
        {
            best = samples_[i];
            index = i;
        }
    position = index < 0 ? 0 : RefinedPosition(samples_.data(), count_, index);
    return best;
}

double CProfile::Max(double& position) const
{
    double best = kProfileEmptyMaximum;
    int index = -1;
    for (int i = 0; i < count_; ++i)
        if (samples_[i] > best)
        {
            best = samples_[i];
            index = i;
        }
    position = index < 0 ? 0 : RefinedPosition(samples_.data(), count_, index);
    return best;
}

double& CProfile::At(int i)
{
    // An index outside the valid samples lands on sample 0, so a write through it changes that
    // sample.
    return samples_[i >= 0 && i < count_ ? i : 0];
}

double CProfile::At(int i) const
{
    return samples_[i >= 0 && i < count_ ? i : 0];
}

CProfile& CProfile::Assign(const CProfile& other)
{
    if (&other != this)
    {
        count_ = other.count_;
        std::copy_n(other.samples_.begin(), count_, samples_.begin());
    }
    return *this;
}

CProfile& CProfile::Add(const CProfile& other)
{
    // The result is cut to the shorter profile: 5 samples plus 3 leave 3.
    count_ = std::min(count_, other.count_);
    for (int i = 0; i < count_; ++i)
        samples_[i] += other.samples_[i];
    return *this;
}

CProfile& CProfile::Subtract(double value)
{
    for (int i = 0; i < count_; ++i)
        samples_[i] -= value;
    return *this;
}

CProfile& CProfile::Multiply(double value)
{
    for (int i = 0; i < count_; ++i)
        samples_[i] *= value;
    return *this;
}

CProfile& CProfile::Divide(double value)
{
    if (value == 0)
        return *this;
    for (int i = 0; i < count_; ++i)
        samples_[i] /= value;
    return *this;
}

CProfile& CProfile::Append(const CProfile& other)
{
    // Appending a profile to itself reads only the samples it had.
    const int added = std::min(other.count_, kProfileCapacity - count_);
    // Samples that do not fit are dropped without notice. count_ grows only after the copy because
    // it marks where the copy goes.
    std::copy_n(other.samples_.begin(), added, samples_.begin() + count_);
    count_ += added;
    return *this;
}

CProfile& CProfile::Reverse()
{
    std::reverse(samples_.begin(), samples_.begin() + count_);
    return *this;
}

void CProfile::FitLine(double& slope, double& intercept) const
{
    const int n = count_;
    if (n < 2)
    {
        slope = 0;
        intercept = n == 1 ? samples_[0] : 0;
        return;
    }
    double si = 0, sx = 0, sii = 0, six = 0;
    for (int i = 0; i < n; ++i)
    {
        si += i;
        sx += samples_[i];
        sii += static_cast<double>(i) * i;
        six += i * samples_[i];
    }
    // Least squares of sample against index; two or more samples keep the divisor above zero. 1,
    // 3, 5 gives (13 - 9) / (5 - 3) = 2 and an intercept of (9 - 3 * 2) / 3 = 1.
    slope = (six - sx * si / n) / (sii - si * si / n);
    intercept = (sx - si * slope) / n;
}

void CProfile::Draw(int x, int y, int scale) const
{
    CBaseDisplay* display = get_frame_display();
    if (display == nullptr || scale < 1 || scale > 20)
        return;
    display->SetColour(2);
    display->DrawLine(x, y, x, y + 128);
    display->DrawLine(x, y + 64, x + scale * count_, y + 64);
    for (int j = 0; j < count_; ++j)
        display->DrawLine(x + j * scale, y + 61, x + j * scale, y + 67);
    display->SetColour(1);
    const auto rowOf = [&](int j)
    {
        // Values far off the display (or not numbers) are held to a row far off too.
        const double row = y + 64 - samples_[j] / 4;
        // NaN differs from itself and goes to the middle row. The clamp comes before the cast
        // because converting a double outside the range of int is undefined. Four units move the
        // curve one row: a sample of 100 lies at y + 39.
        return row == row ? static_cast<int>(std::clamp(row, -1e6, 1e6)) : y + 64;
    };
    int previousX = x;
    int previousY = count_ > 0 ? rowOf(0) : y;
    for (int j = 0; j < count_; ++j)
    {
        const int px = x + j * scale;
        const int py = rowOf(j);
        display->DrawLine(previousX, previousY, px, py);
        previousX = px;
        previousY = py;
    }
}
