/*
 * Accumulates fiducial grey statistics for one vendor and gives back their averages. The Add
 * methods feed a sum and a count per slot, and the Get methods divide them on demand. Resize keeps
 * all lists equally long, so a slot valid for one statistic is valid for all.
 */
#include "engine/paste/refplanes/RefPlaneRecord.h"

#include <algorithm>

RefPlaneRecord::RefPlaneRecord(std::string name, std::string date)
    : name_(std::move(name)), date_(std::move(date))
{
    Resize(kSlots);
}

void RefPlaneRecord::Resize(int n)
{
    // A negative n counts as 0, and shrinking discards the samples of the slots cut off.
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    fidHeights_.resize(size, 0);
    // Integer and real statistics are different template types, so they need separate loops.
    for (IntegerStatistic* statistic : {&mean_, &median_})
        statistic->Resize(size);
    for (RealStatistic* statistic : {&kurtosis_, &skewness_, &stdDev_})
        statistic->Resize(size);
}

bool RefPlaneRecord::AddMean(int value, int slot)
{
    return mean_.Add(value, slot);
}
bool RefPlaneRecord::AddMedian(int value, int slot)
{
    return median_.Add(value, slot);
}
bool RefPlaneRecord::AddKurtosis(double value, int slot)
{
    return kurtosis_.Add(value, slot);
}
bool RefPlaneRecord::AddSkewness(double value, int slot)
{
    return skewness_.Add(value, slot);
}
bool RefPlaneRecord::AddStdDev(double value, int slot)
{
    return stdDev_.Add(value, slot);
}
int RefPlaneRecord::GetMean(int slot) const
{
    // Samples 10 and 11 give 21 / 2 = 10.
    return static_cast<int>(mean_.Average(slot));
}
int RefPlaneRecord::GetMedian(int slot) const
{
    return static_cast<int>(median_.Average(slot));
}
double RefPlaneRecord::GetKurtosis(int slot) const
{
    return kurtosis_.Average(slot);
}
double RefPlaneRecord::GetSkewness(int slot) const
{
    return skewness_.Average(slot);
}
double RefPlaneRecord::GetStdDev(int slot) const
{
    return stdDev_.Average(slot);
}

std::string RefPlaneRecord::GetFidHeightsText() const
{
    std::string text;
    for (const int height : fidHeights_)
        text += std::to_string(height) + " ";
    return text;
}
