#pragma once
// The correlation search parameters and their file, data/corr2d.prm: one
// line "P trigger %3d jump_x %3d jump_y %3d leap_x %3d leap_y %3d". The words
// are skipped on reading; the order of the numbers is fixed.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* kCorrSearchParmsFile = "data/corr2d.prm";
// What a read takes: the first line, its words and its numbers bounded.
inline constexpr std::size_t kMaxCorrParmsLine = 512;
inline constexpr int kMaxCorrParmValue = 100000;

struct CorrSearchParms
{
    int trigger = 100; // candidate score of the (fixed off) multi-candidate mode
    int jump_x = 3;    // sampling steps inside the template
    int jump_y = 3;
    int leap_x = 3; // steps between search positions
    int leap_y = 3;
};

// The file's line for the parameters, newline included.
std::string CorrSearchParmsLine(const CorrSearchParms& parms);
// The parameters of the file's text (its first line); nothing when the line
// does not start with "P" and five word-number pairs, or a number is not a
// whole number within 0 .. kMaxCorrParmValue.
std::optional<CorrSearchParms> ParseCorrSearchParms(std::string_view text);

// 0 or -1 (printed with a bell, the parameters unchanged).
int load_corr_search_parms(CorrSearchParms& parms,
                           const std::filesystem::path& file = kCorrSearchParmsFile);
// Temp-then-rename; 0 or -1 (printed with a bell).
int save_corr_search_parms(const CorrSearchParms& parms,
                           const std::filesystem::path& file = kCorrSearchParmsFile);
