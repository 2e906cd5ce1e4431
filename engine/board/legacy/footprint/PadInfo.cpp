/*
 * Keeps a package record's names and values in fixed arrays and reaches them by numbers that start
 * at 1. The numbered accessors check the range before subtracting one, so a wrong number reads as
 * 0 or an empty name and writes nothing.
 */
#include "engine/board/legacy/footprint/PadInfo.h"

#include "engine/board/legacy/LegacyText.h"

#include <cstring>

PadInfo::PadInfo() : names_{}, values_{} {}

PadInfo::PadInfo(const char* name1, const char* name3, const char* name4, const char* name2,
                 const char* name5, const std::array<std::int32_t, kValueCount>& values)
    : names_{}, values_(values)
{
    // Puts the arguments back into number order: the fourth one, name2, lands in names_[1], which
    // is the key the table hashes.
    const char* inOrder[5] = {name1, name2, name3, name4, name5};
    for (int i = 0; i < 5; ++i)
        legacy_text::Copy(names_[i], inOrder[i] != nullptr ? inOrder[i] : "");
}

PadInfo::PadInfo(const PadInfo& other) : values_(other.values_)
{
    std::memcpy(names_, other.names_, sizeof names_);
}

PadInfo& PadInfo::operator=(const PadInfo& other)
{
    if (this != &other)
    {
        std::memcpy(names_, other.names_, sizeof names_);
        values_ = other.values_;
    }
    return *this;
}

PadInfo::~PadInfo() = default;

std::int32_t PadInfo::Value(int n) const
{
    return n >= 1 && n <= kValueCount ? values_[static_cast<std::size_t>(n - 1)] : 0;
}

const char* PadInfo::Name(int n) const
{
    return n >= 1 && n <= 5 ? names_[n - 1] : "";
}

void PadInfo::SetValue(int n, std::int32_t value)
{
    if (n >= 1 && n <= kValueCount)
        values_[static_cast<std::size_t>(n - 1)] = value;
}

void PadInfo::SetName(int n, std::string_view text)
{
    if (n >= 1 && n <= 5)
        legacy_text::CopyBounded(names_[n - 1], kNameSize, text);
}

bool PadInfo::operator!=(const PadInfo& other) const
{
    // Only the key counts, so two records with the same key but different pad values do not differ
    // here.
    return std::strncmp(names_[1], other.names_[1], kNameSize) != 0;
}
