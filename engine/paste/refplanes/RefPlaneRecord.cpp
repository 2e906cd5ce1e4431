#include "engine/paste/refplanes/RefPlaneRecord.h"

#include <algorithm>
#include <climits>

RefPlaneRecord::RefPlaneRecord(std::string name, std::string date)
    : name_(std::move(name)), date_(std::move(date))
{
    Resize(kSlots);
}

void RefPlaneRecord::Resize(int n)
{
    const std::size_t size = static_cast<std::size_t>(std::max(n, 0));
    fidHeights_.resize(size, 0);
    for (IntegerStatistic* statistic : {&mean_, &median_})
    {
        statistic->sum.resize(size, 0);
        statistic->count.resize(size, 0);
    }
    for (RealStatistic* statistic : {&kurtosis_, &skewness_, &stdDev_})
    {
        statistic->sum.resize(size, 0.0);
        statistic->count.resize(size, 0);
    }
}

bool RefPlaneRecord::Add(IntegerStatistic& statistic, int value, int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= statistic.sum.size() ||
        statistic.count[slot] == INT_MAX)
        return false;
    statistic.sum[slot] += value;
    ++statistic.count[slot];
    return true;
}

bool RefPlaneRecord::Add(RealStatistic& statistic, double value, int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= statistic.sum.size() ||
        statistic.count[slot] == INT_MAX)
        return false;
    statistic.sum[slot] += value;
    ++statistic.count[slot];
    return true;
}

int RefPlaneRecord::Average(const IntegerStatistic& statistic, int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= statistic.sum.size() ||
        statistic.count[slot] == 0)
        return 0;
    return static_cast<int>(statistic.sum[slot] / statistic.count[slot]);
}

double RefPlaneRecord::Average(const RealStatistic& statistic, int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= statistic.sum.size() ||
        statistic.count[slot] == 0)
        return 0.0;
    return statistic.sum[slot] / statistic.count[slot];
}

bool RefPlaneRecord::AddMean(int value, int slot)
{
    return Add(mean_, value, slot);
}
bool RefPlaneRecord::AddMedian(int value, int slot)
{
    return Add(median_, value, slot);
}
bool RefPlaneRecord::AddKurtosis(double value, int slot)
{
    return Add(kurtosis_, value, slot);
}
bool RefPlaneRecord::AddSkewness(double value, int slot)
{
    return Add(skewness_, value, slot);
}
bool RefPlaneRecord::AddStdDev(double value, int slot)
{
    return Add(stdDev_, value, slot);
}
int RefPlaneRecord::GetMean(int slot) const
{
    return Average(mean_, slot);
}
int RefPlaneRecord::GetMedian(int slot) const
{
    return Average(median_, slot);
}
double RefPlaneRecord::GetKurtosis(int slot) const
{
    return Average(kurtosis_, slot);
}
double RefPlaneRecord::GetSkewness(int slot) const
{
    return Average(skewness_, slot);
}
double RefPlaneRecord::GetStdDev(int slot) const
{
    return Average(stdDev_, slot);
}

std::string RefPlaneRecord::GetFidHeightsText() const
{
    std::string text;
    for (const int height : fidHeights_)
        text += std::to_string(height) + " ";
    return text;
}
