#pragma once
// One line of a pad or lead file: component name, second name, group name,
// package class, then seventeen integers (sizes X and Y, two reserved, the
// row distances, the pitches and the pin counts), single spaces between.

#include "engine/board/legacy/footprint/PadInfo.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct PackageFileFields
{
    static constexpr int kWordCount = 4;
    static constexpr int kNumberCount = 17;
    // The longest word kept in each of the four word fields; the rest of a
    // longer word is dropped.
    static constexpr std::array<std::size_t, kWordCount> kWordLimits = {19, 19, 51, 19};

    std::array<std::string, kWordCount> words;
    std::array<std::int32_t, kNumberCount> numbers{};
};

// Scans a line into the fields in order, up to the first field the line does
// not hold (a missing word, a number that is not one or does not fit 32
// bits); the fields after it keep what they held.
void scan_package_file_line(std::string_view line, PackageFileFields& fields);

// The record a scanned line describes: the class words "TWO", "THREE" and
// "MULTIPLE" become "2Lead", "3Lead" and "Multi", the component name is
// lower-cased (A-Z) and the Key built from it; the reserved numbers are
// dropped.
PadInfo package_record_from_fields(const PackageFileFields& fields);

// The file line of a record (reserved numbers written as 0), with its line end.
std::string package_file_line(const PadInfo& record);

// The coverage rules' class of a class text: "TWO", "THREE" and "MULTIPLE"
// read as "2Lead", "3Lead" and "Multi"; other texts unchanged.
std::string_view package_class_name(std::string_view text);
