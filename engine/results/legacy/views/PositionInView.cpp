/*
 * Builds a calibration text from the board's best examples, saves it beside the view file and
 * echoes it to the console. write_position_in_view_file takes the path from the current view file
 * name and has position_in_view_text compose the lines. The path is recorded under the mutex only
 * after the write has succeeded, so get_nonblank_text hands out no path of a failed write. The
 * console echo comes last and supplies the return value.
 */
#include "engine/results/legacy/views/PositionInView.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/log/Console.h"
#include "engine/results/legacy/statistics/ResultStatistics.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <sstream>
#include <system_error>

namespace
{

constexpr std::array<const char*, 7> kPositionClasses{"t", "s", "b", "e", "r", "c", "p"};
// A count of 5 cuts the loop to the first two entries of kPositionClasses, so "t" and "s" must
// stay in front.
constexpr int kOnlyChipClasses = 5;
constexpr int kNoExample = -99999;

std::mutex lastPositionFileMutex;
std::string lastPositionFile;

std::string PositionLine(const char* format, auto... values)
{
    // The first call only measures. The second may write one byte more, the terminator, which
    // lands on the string's own; a negative size (format error) gives an empty text.
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

std::string WithoutExtension(const std::string& name)
{
    // Without a dot rfind gives npos and the whole name is kept.
    return name.substr(0, name.rfind('.'));
}

} // namespace

std::string position_in_view_text(int count, const std::string& date)
{
    const std::string view = get_view_file_name();
    std::string text = PositionLine("!\n! Automatcially generated for the board %s at %s\n!\n",
                                    view.c_str(), date.c_str());
    // With view "demo.vw" and count 5 the marker is "demo_piv5.txt".
    const std::string marker = WithoutExtension(view) + "_piv" + std::to_string(count) + ".txt";
    text += PositionLine("f %s\n!\n", marker.c_str());
    const std::size_t classes = count == kOnlyChipClasses ? 2 : kPositionClasses.size();
    for (std::size_t i = 0; i < classes; ++i)
        for (const int degrees : {0, 90})
        {
            std::string name;
            std::string type;
            int values[3] = {0, 0, 0};
            const int score = find_best_example(kPositionClasses[i], degrees, name, values, type);
            if (score == kNoExample)
                text += PositionLine("! %-8s at %2d degrees Not found on board\n",
                                     kPositionClasses[i], degrees);
            else
                text += PositionLine("r %-8s %d %d 2 ! %2d %4d [P=%4d X=%4d %4d %8s]\n",
                                     name.c_str(), count, count, degrees, score, values[0],
                                     values[1], values[2], type.c_str());
        }
    return text;
}

int write_position_in_view_file(int count)
{
    const std::string path = WithoutExtension(get_view_file_name()) + ".piv";
    const std::string text = position_in_view_text(count, current_date_time());
    std::error_code error;
    // A half-written file would be read by the calibration step as it
    // stands: it is written whole or not at all.
    if (!kyv::files::WriteFileAtomic(kyv::paths::ToNative(path), text, error))
    {
        ConsolePrintf("\nError: Cannot Open %s to write\n", path.c_str());
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(lastPositionFileMutex);
        lastPositionFile = path;
    }
    // Shown on the engine's console; nobody turns its pages.
    std::istringstream lines(text);
    int shown = 1;
    for (std::string line; std::getline(lines, line);)
        shown = ConsolePuts(line.c_str());
    return shown;
}

std::optional<std::string> get_nonblank_text()
{
    std::lock_guard<std::mutex> lock(lastPositionFileMutex);
    // The cast keeps bytes from 128 up from counting as negative, hence blank, where char is
    // signed.
    if (lastPositionFile.empty() || static_cast<unsigned char>(lastPositionFile.front()) <= ' ')
        return std::nullopt;
    return lastPositionFile;
}
