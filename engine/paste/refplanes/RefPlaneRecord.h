#pragma once
// One bare-board vendor: its name, the date it was trained and the sums of
// the fiducial grey statistics learned per fiducial slot, whose averages
// recognise the vendor's boards.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

class RefPlaneRecord
{
public:
    static constexpr int kSlots = 4;

    RefPlaneRecord(std::string name, std::string date);

    // Every per-slot list and the fiducial heights get n entries (new ones 0).
    void Resize(int n);

    // One sample for the slot; false, nothing changed, outside the lists.
    bool AddMean(int value, int slot);
    bool AddMedian(int value, int slot);
    bool AddKurtosis(double value, int slot);
    bool AddSkewness(double value, int slot);
    bool AddStdDev(double value, int slot);

    // Averages: integers truncated toward zero, reals as they are; 0 outside
    // the lists and for a statistic without samples.
    int GetMean(int slot) const;
    int GetMedian(int slot) const;
    double GetKurtosis(int slot) const;
    double GetSkewness(int slot) const;
    double GetStdDev(int slot) const;

    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetDate() const { return date_; }
    void SetDate(std::string date) { date_ = std::move(date); }
    // The fiducial heights, each as a decimal integer followed by one space.
    std::string GetFidHeightsText() const;
    int GetPlaneAverage() const { return planeAverage_; }

private:
    // Per-slot sums and sample counts of one statistic.
    template <typename Sum> struct SlotStatistic
    {
        std::vector<Sum> sum;
        std::vector<int> count;

        void Resize(std::size_t size)
        {
            sum.resize(size, Sum{});
            count.resize(size, 0);
        }
        bool Holds(int slot) const
        {
            return slot >= 0 && static_cast<std::size_t>(slot) < sum.size();
        }
        bool Add(Sum value, int slot)
        {
            if (!Holds(slot) || count[slot] == std::numeric_limits<int>::max())
                return false;
            sum[slot] += value;
            ++count[slot];
            return true;
        }
        Sum Average(int slot) const
        {
            return Holds(slot) && count[slot] != 0 ? sum[slot] / count[slot] : Sum{};
        }
    };
    using IntegerStatistic = SlotStatistic<long long>;
    using RealStatistic = SlotStatistic<double>;

    std::string name_;
    std::string date_;
    std::vector<int> fidHeights_;
    IntegerStatistic mean_;
    IntegerStatistic median_;
    RealStatistic kurtosis_;
    RealStatistic skewness_;
    RealStatistic stdDev_;
    int planeAverage_ = 0;
};
