#pragma once
// The chip classifier's false-fail records in text form: a header record
// and component records, each opened by '{', the whole closed by one '}'.
// Component and result records carry them to and from the host.

#include <string>
#include <string_view>

inline constexpr std::string_view kMvcRecordVersion = "3.1.6.02.KRV";
inline constexpr int kMvcMaxRecords = 10;
inline constexpr std::size_t kMvcRecordRoom = 400;

// Appends "{ <tag> <component> <type> <n> <value> " and the type's n values.
void append_comp_record(std::string_view tag, std::string_view component, std::string_view type,
                        int value, const int* values, std::string& text);
// Appends "{ header <board> <database> <version> <barcode> ".
void append_comp_header_record(std::string& text);
// Reads up to 10 component records (headers not counted) and inserts those
// tagged 'c' or 'p' as good or bad samples; the number of records read.
int load_mvc_false_fails(std::string_view text, bool good);
