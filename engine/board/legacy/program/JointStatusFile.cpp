/*
 * Builds the path of a board's joint status file and reads, creates or flips the state on its
 * first line. joint_status_paths comes first, as it vets the board name before it becomes part of
 * a path. Reading and flipping share joint_status_is_on, so both judge a line alike.
 */
#include "engine/board/legacy/program/JointStatusFile.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/LegacyOutput.h"
#include "platform/paths/Paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace
{

// The status line is short; the rest is not read for the state.
constexpr std::size_t kStatusLineRoom = 16;
// The whole file is kept on a rewrite; a status file is a few bytes, so a
// larger one is no status file and is left alone.
constexpr std::uintmax_t kStatusFileLimit = 64 * 1024;

constexpr std::string_view kStatusOn = "ON ";
constexpr std::string_view kStatusOff = "OFF";

} // namespace

std::optional<JointStatusPaths> joint_status_paths(std::string_view board, const char* caller)
{
    if (!kyv::paths::IsSafeName(board))
    {
        // The view need not end in a null, so its length is passed along with the pointer.
        legacy_output::Log("%s: board name \"%.*s\" is no safe folder name: joint classifier "
                           "status file not used",
                           caller, static_cast<int>(board.size()), board.data());
        return std::nullopt;
    }
    const std::string name(board);
    JointStatusPaths paths;
    paths.folder = "data/Mv/mvc_" + name;
    paths.file = paths.folder + "/mvc_" + name + "_status.txt";
    return paths;
}

std::optional<std::string> read_joint_status_line(const std::string& file)
{
    const auto lines = legacy_files::ReadLines(file, kStatusLineRoom);
    if (!lines)
        return std::nullopt;
    // An empty file gives an empty string, which reads as off; no value is kept for an unreadable
    // file, which the loader answers by creating one.
    return lines->empty() ? std::string() : lines->front();
}

bool joint_status_is_on(std::string_view firstLine)
{
    // The length is tested first, so an empty or one-character line is off and is not indexed past
    // its end.
    return firstLine.size() >= 2 && firstLine[1] == 'N';
}

bool create_joint_status_off(const JointStatusPaths& paths)
{
    std::error_code error;
    // The error is not examined here; a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(legacy_files::Native(paths.folder), error);
    return legacy_files::WriteAtomic(paths.file, std::string(kStatusOff) + "\n");
}

bool mark_joint_status(const std::string& file, bool on)
{
    const std::filesystem::path native = legacy_files::Native(file);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(native, error);
    if (error || size == 0)
        return false;
    if (size > kStatusFileLimit)
    {
        legacy_output::Log("joint status: %s is too large for a status file, left alone",
                           file.c_str());
        return false;
    }
    // Binary mode keeps the line ends as they stand, so the rewrite gives them back unchanged.
    std::ifstream in(native, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Without a line break the search gives npos, and the minimum turns that into the whole text.
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    const std::string_view first(text.data(), end);
    const bool isOn = joint_status_is_on(first);
    const bool isOff = !isOn && first.substr(0, kStatusOff.size()) == kStatusOff;
    // A first line that is neither state is left alone whichever way the switch goes.
    if (on ? !isOff : !isOn)
        return false;
    // Just the first line's characters change: "OFF\r\nabc" switched on becomes "ON \r\nabc".
    text.replace(0, end, on ? kStatusOn : kStatusOff);
    if (!legacy_files::WriteAtomic(file, text))
    {
        legacy_output::Log("joint status: %s could not be rewritten", file.c_str());
        return false;
    }
    return true;
}
