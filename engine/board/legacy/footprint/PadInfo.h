#pragma once
// One package's pad record from the package library: five names (the second
// is the package name the library finds records by) and fifteen pad values
// whose meaning the package file gives (the outline overlays read values 1-15).

#include <array>
#include <cstdint>

class PadInfo
{
public:
    static constexpr int kNameSize = 100; // 99 characters and the terminator
    static constexpr int kValueCount = 15;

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

    // Records differ when their package names (the second name) differ.
    bool operator!=(const PadInfo& other) const;

private:
    char names_[5][kNameSize];
    std::array<std::int32_t, kValueCount> values_;
};
