/*
 * Keeps one process-wide set of capability parameters behind a mutex and converts it to and from
 * the lines of a text file. Readers get a copy and writers replace the whole set, so no caller
 * sees a half-changed one. Loading parses into a copy of the current set and then stores it, so
 * whatever the file leaves out or gives wrongly keeps its present value.
 */
#include "engine/components/cpk/CpkParameters.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyText.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Console.h"

#include <algorithm>
#include <mutex>
#include <span>

namespace
{

// Lines of the parameter file are read with room for 80 characters.
constexpr std::size_t kParameterLineRoom = 81;
// Widths beyond this many 20 micron units (2 m) are no tolerance; the band
// thresholds are held to the same size, so no figure overflows.
constexpr int kLargestValue = 100000;

// The mutex guards parameters; code outside the accessors works on copies.
struct ParameterState
{
    std::mutex mutex;
    CpkParameters parameters;
};

ParameterState& State()
{
    static ParameterState state;
    return state;
}

// Both ends are allowed: low itself and kLargestValue pass.
bool InRange(std::span<const int> values, int low)
{
    return std::all_of(values.begin(), values.end(),
                       [low](int v) { return v >= low && v <= kLargestValue; });
}

// The line's values from its third character: all `count` of them, else none.
template <std::size_t N> bool ReadValues(const std::string& line, std::array<int, N>& out, int low)
{
    // substr(2) throws on a line shorter than two characters; with exactly two it gives an empty
    // view.
    if (line.size() < 2)
        return false;
    // One slot more than needed: the count only has to reach N, and just the first N values are
    // taken on.
    std::array<int, N + 1> values{};
    if (read_int_fields(std::string_view(line).substr(2), values) < static_cast<int>(N))
        return false;
    std::array<int, N> taken{};
    std::copy_n(values.begin(), N, taken.begin());
    if (!InRange(taken, low))
        return false;
    // Written only after every check, so a rejected line leaves the caller's array as it was.
    out = taken;
    return true;
}

} // namespace

CpkParameters cpk_parameters()
{
    std::lock_guard lock(State().mutex);
    return State().parameters;
}

void set_cpk_parameters(const CpkParameters& parameters)
{
    std::lock_guard lock(State().mutex);
    State().parameters = parameters;
}

void parse_cpk_parameters(const std::vector<std::string>& lines, CpkParameters& parameters)
{
    for (const std::string& line : lines)
    {
        if (line.empty())
            continue;
        switch (line[0])
        {
        case 'p':
        {
            std::array<int, 4> values{};
            // The range check lets negative numbers through, so the two widths are tested again
            // here; "p 1 8 15 -3" changes none of the four values.
            if (ReadValues(line, values, -kLargestValue) && values[2] >= 0 && values[3] >= 0)
            {
                parameters.doCpk = values[0];
                parameters.cycle = values[1];
                parameters.xPw = values[2];
                parameters.yPw = values[3];
            }
            break;
        }
        case 'l':
            // The result can be ignored, because a failed read leaves the thresholds alone.
            ReadValues(line, parameters.lower, -kLargestValue);
            break;
        case 'u':
            ReadValues(line, parameters.upper, -kLargestValue);
            break;
        default:
            break;
        }
    }
}

// The header lines start with "!", which the parser passes over. The values begin after the second
// character, where ReadValues starts reading.
std::string format_cpk_parameters(const CpkParameters& p)
{
    const auto bands = [](const std::array<int, kCpkModes>& v)
    {
        return legacy_text::Format("  %3d  %3d  %3d  %3d  %3d  %3d  %3d  %3d  %3d  %3d\n", v[0],
                                   v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    };
    return "!  DO_CPK  CPK_CYCLE   X_PW   Y_PW  \n" +
           legacy_text::Format("p   %3d       %3d       %3d    %3d\n", p.doCpk, p.cycle, p.xPw,
                               p.yPw) +
           "!  Lower Band Thresholds \n" + "l" + bands(p.lower) + "!  Upper Band Thresholds \n" +
           "u" + bands(p.upper);
}

void load_cpk_parameters()
{
    const auto lines = legacy_files::ReadLines(kCpkParameterFile, kParameterLineRoom);
    if (!lines)
    {
        ConsolePrintf("\n ERROR:   Cannot read cpk data file < %s > \n", kCpkParameterFile);
        log_printf("cpk parameters NOT loaded from %s", kCpkParameterFile);
        console_getch();
        return;
    }
    CpkParameters parameters = cpk_parameters();
    parse_cpk_parameters(*lines, parameters);
    set_cpk_parameters(parameters);
    log_printf("cpk parameters loaded from %s", kCpkParameterFile);
}

int save_cpk_parameters()
{
    // The text is built from a copy, so the mutex is not held while the file is written.
    if (!legacy_files::WriteAtomic(kCpkParameterFile, format_cpk_parameters(cpk_parameters())))
    {
        ConsolePrintf("\n ERROR:    Cannot write cpk data file (%s) \n", kCpkParameterFile);
        console_getch();
        return -1;
    }
    return 0;
}
