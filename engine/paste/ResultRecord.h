#pragma once
// One location's result as four columns (integers, flags, reals, texts) and
// a pointer to the board description's location record. The paste measures
// fill it with the results store's layout: 36 integers, 1 flag, 2 reals and
// 4 texts.

#include <cstdint>
#include <string>
#include <vector>

class ResultRecord
{
public:
    static constexpr int kIntegers = 36;
    static constexpr int kFlags = 1;
    static constexpr int kReals = 2;
    static constexpr int kStrings = 4;

    ResultRecord(int integers = kIntegers, int flags = kFlags, int reals = kReals,
                 int strings = kStrings)
        : integers_(static_cast<std::size_t>(integers), 0),
          flags_(static_cast<std::size_t>(flags), 0), reals_(static_cast<std::size_t>(reals), 0.0),
          strings_(static_cast<std::size_t>(strings))
    {
    }

    // Column access; an index outside the column throws std::out_of_range.
    int& Int(int i) { return integers_.at(static_cast<std::size_t>(i)); }
    int Int(int i) const { return integers_.at(static_cast<std::size_t>(i)); }
    std::uint8_t& Flag(int i) { return flags_.at(static_cast<std::size_t>(i)); }
    double& Real(int i) { return reals_.at(static_cast<std::size_t>(i)); }
    double Real(int i) const { return reals_.at(static_cast<std::size_t>(i)); }
    std::string& String(int i) { return strings_.at(static_cast<std::size_t>(i)); }
    const std::string& String(int i) const { return strings_.at(static_cast<std::size_t>(i)); }

    const void* cadLocation = nullptr;

    bool operator==(const ResultRecord&) const = default;

private:
    std::vector<int> integers_;
    std::vector<std::uint8_t> flags_;
    std::vector<double> reals_;
    std::vector<std::string> strings_;
};

// The paste columns of the record.
namespace PasteColumn
{
constexpr int Area = 4;    // per mille of nominal, area calibration applied
constexpr int OffsetX = 5; // hundredths of a pixel
constexpr int OffsetXBeforePas = 6;
constexpr int OffsetY = 7; // hundredths of a scan line
constexpr int ErrorBits = 9;
constexpr int Cleared = 11;        // set to 0 when the result is handed out
constexpr int Bridge = 13;         // 1 when a bridge was found
constexpr int Height = 24;         // microns
constexpr int Volume = 25;         // per mille of nominal, volume calibration applied
constexpr int AbsoluteArea = 0;    // real: square microns
constexpr int AbsoluteVolume = 1;  // real: cubic microns
constexpr int ResultName = 0;      // string
constexpr int FailureTexts = 2;    // string
constexpr int PriorityFailure = 3; // string
} // namespace PasteColumn
