#pragma once
// The result of one location: four columns of values (integers, flags,
// reals, texts) and a reference to the board description's location record.
// Every record of the engine has 36 integers, 1 flag, 2 reals and 4 texts;
// the values live inside the record (no allocation per value), so a record
// can be copied into a slot that is reused without allocating again.
//
// A column holds at most its layout's count of values; a shorter column
// (the inspection unit's results component keeps records without values)
// leaves the rest unused.

#include <array>
#include <cstdint>
#include <string>

struct Location;

class ResultRecord
{
public:
    static constexpr int kIntegers = 36;
    static constexpr int kFlags = 1;
    static constexpr int kReals = 2;
    static constexpr int kStrings = 4;

    // Columns of the given lengths, every value 0, 0.0 or empty; no location.
    ResultRecord(int integers = kIntegers, int flags = kFlags, int reals = kReals,
                 int strings = kStrings);

    // Each column becomes exactly the given length: new values are 0, 0.0
    // or empty, values beyond the new length are dropped. A length below 0
    // or above the layout throws std::length_error.
    void Resize(int integers, int flags, int reals, int strings);
    // Empties all four columns and clears the location reference.
    void Reset();
    // Every value of the columns back to 0, 0.0 or empty; lengths and
    // location kept.
    void ZeroValues();

    int IntegerCount() const { return integerCount_; }
    int FlagCount() const { return flagCount_; }
    int RealCount() const { return realCount_; }
    int StringCount() const { return stringCount_; }

    // Column access; an index outside the column throws std::out_of_range.
    int& Int(int i) { return integers_[Checked(i, integerCount_)]; }
    int Int(int i) const { return integers_[Checked(i, integerCount_)]; }
    std::uint8_t& Flag(int i) { return flags_[Checked(i, flagCount_)]; }
    std::uint8_t Flag(int i) const { return flags_[Checked(i, flagCount_)]; }
    double& Real(int i) { return reals_[Checked(i, realCount_)]; }
    double Real(int i) const { return reals_[Checked(i, realCount_)]; }
    std::string& String(int i) { return strings_[Checked(i, stringCount_)]; }
    const std::string& String(int i) const { return strings_[Checked(i, stringCount_)]; }

    // The board description's location (not owned); none for a result that
    // belongs to no location.
    const ::Location* location = nullptr;

    // The same column lengths, values and location.
    bool operator==(const ResultRecord& other) const;

private:
    static std::size_t Checked(int i, int count);

    std::array<int, kIntegers> integers_{};
    std::array<std::uint8_t, kFlags> flags_{};
    std::array<double, kReals> reals_{};
    std::array<std::string, kStrings> strings_{};
    std::uint8_t integerCount_ = 0;
    std::uint8_t flagCount_ = 0;
    std::uint8_t realCount_ = 0;
    std::uint8_t stringCount_ = 0;
};

// The columns of a location result as the paste measurement and the
// inspector write them.
namespace PasteColumn
{
constexpr int Area = 4;    // per mille of nominal, area calibration applied
constexpr int OffsetX = 5; // hundredths of a pixel
constexpr int OffsetXBeforePas = 6;
constexpr int OffsetY = 7; // hundredths of a scan line
constexpr int Skew = 8;
constexpr int ErrorBits = 9;
constexpr int SavedErrorBits = 10; // the bits cleared as a false fail
constexpr int Cleared = 11;        // set to 0 when the result is handed out
constexpr int Bridge = 13;         // 1 when a bridge was found
constexpr int Height = 24;         // microns
constexpr int Volume = 25;         // per mille of nominal, volume calibration applied
constexpr int MaskLevel = 28;      // the inspector's mask level x 1000
constexpr int LocationValue = 32;  // the location's value after its two offsets
constexpr int AbsoluteArea = 0;    // real: square microns
constexpr int AbsoluteVolume = 1;  // real: cubic microns
constexpr int ResultName = 0;      // string
constexpr int FailureTexts = 2;    // string
constexpr int PriorityFailure = 3; // string
} // namespace PasteColumn
