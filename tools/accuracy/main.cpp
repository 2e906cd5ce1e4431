// accuracy_report: the synthesised board through the machine's road in one
// process for a table of noise levels, measured against its planted truth.
// Exits 1 when a planted defect was missed or a clean board had a false
// call at any level, 2 when a run could not complete or the options are
// wrong.

#include "tools/accuracy/report/ReportTable.h"
#include "tools/accuracy/run/AccuracyRun.h"

#include <charconv>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

namespace
{

constexpr const char* kUsage =
    "usage: accuracy_report [--noise S1,S2,...] [--locations N] [--seed S] [--inspections N]\n"
    "  --noise        sensor noise sigmas in microns (default 0,2,4,8)\n"
    "  --locations    locations of the board's one panel (default 60)\n"
    "  --seed         the board's seed (default 1)\n"
    "  --inspections  inspections of the clean board for the repeatability (default 10)\n";

// Succeeds only when the whole text is one number of T's type: "60" passes, while "", " 60" and
// "60x" fail. The target field picks the type, so a fraction such as "1.5" is refused for an
// integer field, because the parse stops at the point.
template <class T> bool ParseNumber(std::string_view text, T& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Replaces the default levels with the list given. "0,2" is cut at the comma into 0 and then 2,
// while an empty piece, as in "0,,2", fails the number parse. At most 32 levels are taken.
bool ParseNoise(std::string_view text, std::vector<double>& levels)
{
    levels.clear();
    while (!text.empty())
    {
        const std::size_t comma = text.find(',');
        double level = 0;
        if (!ParseNumber(text.substr(0, comma), level) || levels.size() >= 32)
            return false;
        levels.push_back(level);
        // The npos case needs its own branch: npos + 1 wraps to 0, and the last level would be
        // read again and again until the limit of 32 refused the list.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return !levels.empty();
}

// Reads strict name and value pairs, so a name without a value or an unknown name fails the whole
// line. A repeated option keeps its last value. Ranges are not judged here; main passes the result
// to CheckOptions.
bool ParseArguments(int argc, char** argv, accuracy::AccuracyOptions& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view name = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string_view value = argv[++i];
        const bool parsed = name == "--noise"         ? ParseNoise(value, options.noiseLevels)
                            : name == "--locations"   ? ParseNumber(value, options.locations)
                            : name == "--seed"        ? ParseNumber(value, options.seed)
                            : name == "--inspections" ? ParseNumber(value, options.inspections)
                                                      : false;
        if (!parsed)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    accuracy::AccuracyOptions options;
    // Help counts only as the sole argument. Next to others it is an unknown option, which prints
    // the same usage to stderr and exits with 2.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    {
        std::cout << kUsage;
        return 0;
    }
    if (!ParseArguments(argc, argv, options))
    {
        std::cerr << kUsage;
        return 2;
    }
    if (const std::string wrong = accuracy::CheckOptions(options); !wrong.empty())
    {
        std::cerr << "accuracy_report: " << wrong << '\n';
        return 2;
    }
    std::vector<accuracy::LevelReport> levels;
    // Every level is run before anything is printed, so a level that cannot complete ends the
    // program with 2 and no partial table on stdout.
    for (const double noise : options.noiseLevels)
    {
        std::string failure;
        auto level = accuracy::RunLevel(options, noise, failure);
        if (!level)
        {
            std::cerr << "accuracy_report: noise " << noise << ": " << failure << '\n';
            return 2;
        }
        levels.push_back(std::move(*level));
    }
    accuracy::PrintReport(std::cout, options, levels);
    // The verdict comes after the report, so the figures and the lists of misses are there to read
    // even when the exit code is 1.
    for (const accuracy::LevelReport& level : levels)
        if (!accuracy::Passed(level))
        {
            std::cout << "FAILED: a planted defect was missed or a clean board had a false call\n";
            return 1;
        }
    std::cout << "every planted defect found, no false call, at every noise level\n";
    return 0;
}
