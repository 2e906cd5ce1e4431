/*
 * Carries a board's own thresholds and paste mode flag between its text file and memory. Reading
 * sends the "P" values into the scales file's state, so a later save of the scales file contains
 * them too, while the "S" value goes into an atomic flag kept here. Writing takes both back from
 * those places and replaces only their lines. Both directions derive the path from the view file
 * name and stop when that name is refused.
 */
#include "engine/paste/calibration/scales/BoardThresholdFile.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/calibration/files/TextNumbers.h"
#include "engine/paste/calibration/scales/ScalesFile.h"
#include "platform/paths/Files.h"

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{

constexpr std::size_t kLineChars = 199;
std::atomic<int> thePasteModeFlag{0};

void Log(const char* where, const char* format, auto... values)
{
    LogMessage(where, "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER, format, values...);
}

// "cad\<view file name with .thd>" under the installation root; nothing for
// a view file name that would leave the board folder.
std::optional<std::string> ThresholdFileName(const std::string& viewFileName)
{
    // The name becomes part of a path, so it is tested before anything is built from it.
    if (!legacy_files::IsPlainRelative(viewFileName))
        return std::nullopt;
    const std::size_t nameStart = viewFileName.find_last_of("/\\");
    const std::size_t dot = viewFileName.rfind('.');
    // A dot counts as the start of an extension only in the last path component: "top.vw" gives
    // "cad\top.thd", but "lib.v2/top" has no extension and gives "cad\lib.v2/top.thd".
    const bool extension =
        dot != std::string::npos && (nameStart == std::string::npos || dot > nameStart);
    return MakeRootedPath("cad\\" + viewFileName.substr(0, extension ? dot : std::string::npos) +
                          ".thd");
}

// The threshold file of `viewFileName` for `function`; refused (logged) for
// a view file name that would leave the board folder.
std::optional<std::string> ThresholdFileFor(const char* function, const std::string& viewFileName)
{
    std::optional<std::string> path = ThresholdFileName(viewFileName);
    if (!path)
        Log(function, "View file name %s is not below the board folder: refused",
            viewFileName.c_str());
    return path;
}

// The file's lines with their line ends.
std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty())
    {
        const std::size_t end = text.find('\n');
        // The line end stays with its line, and a last line without one is returned as it is. The
        // views point into the caller's text, which must outlive them.
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view After(std::string_view line, std::size_t position)
{
    return line.size() > position ? line.substr(position) : std::string_view{};
}

std::string NewLines(const BoardThresholdValues& v)
{
    // The colon follows the letter directly, so the reader's skip of two characters lands on the
    // numbers. With thresholds 115, 130, 0 and flag 1 the lines start "P: 115 130 0" and "S: 1".
    return "P: " + std::to_string(v.lowBase) + " " + std::to_string(v.topBase) + " " +
           std::to_string(v.pasteFourth) + "\n" + "S: " + std::to_string(get_paste_mode_flag()) +
           "      \n";
}

} // namespace

void read_threshold_file(const char* viewFileName)
{
    // Cleared before any check, so that a refused, missing or oversized file leaves 0 and not the
    // flag of the board before.
    set_paste_mode_flag(0);
    const std::string view = viewFileName ? viewFileName : get_view_file_name();
    const std::optional<std::string> path = ThresholdFileFor("read_threshold_file", view);
    if (!path)
        return;
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(*path), kThresholdMaxFileBytes);
    if (!text)
        return;
    if (text->size() > kThresholdMaxFileBytes)
    {
        Log("read_threshold_file", "%s is no threshold file: not read", path->c_str());
        return;
    }
    for (std::string_view line : Lines(*text))
    {
        line = line.substr(0, std::min(line.size(), kLineChars));
        if (line.starts_with('P'))
        {
            const ScalesRecordInts read = ReadScalesRecordInts(After(line, 2));
            // Starts from the values in force, so a short record changes only what it names: "P:
            // 120 140" sets the low and top base and leaves the fourth paste value alone.
            BoardThresholdValues values = scales_board_thresholds();
            int* targets[] = {&values.lowBase, &values.topBase, &values.pasteFourth};
            for (int i = 0; i < read.count && i < 3; ++i)
                *targets[i] = read.values[static_cast<std::size_t>(i)];
            set_scales_board_thresholds(values);
        }
        else if (line.starts_with('S'))
        {
            const ScalesRecordInts read = ReadScalesRecordInts(After(line, 2));
            // An "S" line without a number leaves the flag at its present value.
            if (read.count > 0)
                set_paste_mode_flag(read.values[0]);
        }
    }
}

void write_threshold_file()
{
    const std::string view = get_view_file_name();
    const std::optional<std::string> path = ThresholdFileFor("write_threshold_file", view);
    if (!path)
        return;
    const std::optional<std::string> text =
        ReadFileUpTo(legacy_files::Native(*path), kThresholdMaxFileBytes);
    std::string content;
    if (!text)
    {
        ConsolePrintf("\nCreating .thd file for board %s\n", view.c_str());
        content = "! Board Threshold and flag data\n";
    }
    else if (text->size() > kThresholdMaxFileBytes)
    {
        Log("write_threshold_file", "%s is no threshold file: not rewritten", path->c_str());
        return;
    }
    else
    {
        // The old "P" and "S" lines are dropped here because fresh ones are appended below;
        // keeping them would leave two of each.
        for (std::string_view line : Lines(*text))
            if (!line.starts_with('P') && !line.starts_with('S'))
            {
                content += line;
                // Without this line end, an unterminated last line would run into the new "P:"
                // line.
                if (!line.ends_with('\n'))
                    content += '\n';
            }
    }
    content += NewLines(scales_board_thresholds());
    std::error_code error;
    if (!kyv::files::WriteFileAtomic(legacy_files::Native(*path), content, error))
        Log("write_threshold_file", "Error writing %s: %s", path->c_str(), error.message().c_str());
}

int get_paste_mode_flag()
{
    return thePasteModeFlag.load();
}

void set_paste_mode_flag(int flag)
{
    thePasteModeFlag.store(flag);
}
