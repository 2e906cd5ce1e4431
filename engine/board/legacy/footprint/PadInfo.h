#pragma once
// One package's pad record from the package library: five names (the second
// is the package name the library finds records by) and fifteen pad values
// whose meaning the package file gives (the outline overlays read values 1-15).

#include <array>
#include <cstdint>
#include <string_view>

class PadInfo
{
public:
    static constexpr int kNameSize = 100; // 99 characters and the terminator
    static constexpr int kValueCount = 15;

    // The five names by number: the component, the library's hash key, the
    // second name of the package file's line, the group sharing one
    // footprint, and the package class ("2Lead", "3Lead" or "Multi").
    enum NameNumber
    {
        kComponentName = 1,
        kKey,
        kAuxName,
        kGroupName,
        kPackageClass
    };
    // The fifteen values by number (microns; counts for the pins).
    enum ValueNumber
    {
        kSizeX = 1,
        kSizeY,
        kPitch,
        kPitchX,
        kPitchY,
        kNPitch,
        kSPitch,
        kEPitch,
        kWPitch,
        kNPins,
        kSPins,
        kEPins,
        kWPins,
        kRowXDistance,
        kRowYDistance
    };

    PadInfo();
    // The names come in the order first, third, fourth, second, fifth; each
    // is cut to 99 characters. Null names are empty.
    PadInfo(const char* name1, const char* name3, const char* name4, const char* name2,
            const char* name5, const std::array<std::int32_t, kValueCount>& values);
    PadInfo(const PadInfo& other);
    PadInfo& operator=(const PadInfo& other);
    virtual ~PadInfo();

    std::int32_t GetValue3() const { return values_[2]; }
    void SetValue3(std::int32_t value) { values_[2] = value; }
    std::int32_t GetValue4() const { return values_[3]; }
    void SetValue4(std::int32_t value) { values_[3] = value; }

    // Value n (1-15); 0 for any other n.
    std::int32_t Value(int n) const;
    // Name n (1-5); empty for any other n.
    const char* Name(int n) const;

    // Sets value n (1-15) or name n (1-5, cut to 99 characters); any other
    // n changes nothing.
    void SetValue(int n, std::int32_t value);
    void SetName(int n, std::string_view text);
    const std::array<std::int32_t, kValueCount>& Values() const { return values_; }
    void SetValues(const std::array<std::int32_t, kValueCount>& values) { values_ = values; }

    // Records differ when their package names (the second name) differ.
    bool operator!=(const PadInfo& other) const;

private:
    char names_[5][kNameSize];
    std::array<std::int32_t, kValueCount> values_;
};
