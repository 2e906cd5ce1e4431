#pragma once
// One bare-board vendor: its name, the date it was trained and the sums of
// the fiducial grey statistics learned per fiducial slot, whose averages
// recognise the vendor's boards.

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
    struct IntegerStatistic
    {
        std::vector<long long> sum;
        std::vector<int> count;
    };
    struct RealStatistic
    {
        std::vector<double> sum;
        std::vector<int> count;
    };
    static bool Add(IntegerStatistic& statistic, int value, int slot);
    static bool Add(RealStatistic& statistic, double value, int slot);
    static int Average(const IntegerStatistic& statistic, int slot);
    static double Average(const RealStatistic& statistic, int slot);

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
