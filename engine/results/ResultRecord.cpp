/*
 * Keeps one result as four fixed arrays, each with a current length that may be shorter than the
 * array. Resize is the one place that changes the lengths, and it clears what a shrinking column
 * drops. Growing, zeroing and comparing all rely on the unused tail being zero, so any new code
 * that writes the arrays must keep it so.
 */
#include "engine/results/ResultRecord.h"

#include <algorithm>
#include <stdexcept>

namespace
{

std::uint8_t Count(int value, int layout, const char* column)
{
    // The upper bound is the layout, at most 36, so the cast to eight bits below cannot lose
    // anything.
    if (value < 0 || value > layout)
        throw std::length_error(std::string("ResultRecord: ") + column + " column of " +
                                std::to_string(value) + " values, the layout holds " +
                                std::to_string(layout));
    return static_cast<std::uint8_t>(value);
}

template <class Array, class Value>
void ClearFrom(Array& values, std::size_t from, std::size_t to, const Value& zero)
{
    std::fill(values.begin() + static_cast<std::ptrdiff_t>(from),
              values.begin() + static_cast<std::ptrdiff_t>(to), zero);
}

} // namespace

ResultRecord::ResultRecord(int integers, int flags, int reals, int strings)
{
    // The member initialisers have already zeroed the arrays and lengths, so this only checks and
    // sets the four lengths.
    Resize(integers, flags, reals, strings);
}

std::size_t ResultRecord::Checked(int i, int count)
{
    // Compares with the column's current length, not the layout: after Resize(0, 0, 0, 0) even
    // Int(0) throws.
    if (i < 0 || i >= count)
        throw std::out_of_range("ResultRecord: value " + std::to_string(i) + " of a column of " +
                                std::to_string(count));
    return static_cast<std::size_t>(i);
}

void ResultRecord::Resize(int integers, int flags, int reals, int strings)
{
    // All four lengths are checked before anything changes, so a throw leaves the record as it
    // was.
    const std::uint8_t i = Count(integers, kIntegers, "integer");
    const std::uint8_t f = Count(flags, kFlags, "flag");
    const std::uint8_t r = Count(reals, kReals, "real");
    const std::uint8_t s = Count(strings, kStrings, "text");
    // Values beyond a column's length are always zero, so growing needs
    // nothing and shrinking clears what it drops.
    if (i < integerCount_)
        ClearFrom(integers_, i, integerCount_, 0);
    if (f < flagCount_)
        ClearFrom(flags_, f, flagCount_, std::uint8_t{0});
    if (r < realCount_)
        ClearFrom(reals_, r, realCount_, 0.0);
    // Shrinking from 4 texts to 1 clears positions 1 to 3; when growing, the loop does not run.
    for (std::size_t k = s; k < stringCount_; ++k)
        strings_[k].clear();
    integerCount_ = i;
    flagCount_ = f;
    realCount_ = r;
    stringCount_ = s;
}

void ResultRecord::Reset()
{
    // Resize leaves the location alone, hence the separate line for it.
    Resize(0, 0, 0, 0);
    location = nullptr;
}

void ResultRecord::ZeroValues()
{
    ClearFrom(integers_, 0, integerCount_, 0);
    ClearFrom(flags_, 0, flagCount_, std::uint8_t{0});
    ClearFrom(reals_, 0, realCount_, 0.0);
    for (std::size_t k = 0; k < stringCount_; ++k)
        strings_[k].clear();
}

bool ResultRecord::operator==(const ResultRecord& other) const
{
    // Unused values are always zero, so whole arrays compare.
    return integerCount_ == other.integerCount_ && flagCount_ == other.flagCount_ &&
           realCount_ == other.realCount_ && stringCount_ == other.stringCount_ &&
           integers_ == other.integers_ && flags_ == other.flags_ && reals_ == other.reals_ &&
           strings_ == other.strings_ && location == other.location;
}
