/*
 * Turns board and type names into the paths of the joint classifier's files and moves their
 * contents between disk and JointMvcModel. Reading runs from a path through read_joint_mvc_lines,
 * which splits the text, to parse_joint_mvc_model, which checks the lines, fills the model and
 * normalises it. format_joint_mvc_model writes the same layout back, so the two must change
 * together. A refused name yields nullopt, which the counting functions turn into 0. Nothing is
 * kept between calls; the board's name is asked for each time the current board's path is built.
 */
#include "engine/components/joints/classifier/JointMvcFiles.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/components/classifier/MvcFiles.h"
#include "engine/components/joints/classifier/JointMvcLines.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include <unistd.h>

namespace
{

bool SafeTypeName(std::string_view type)
{
    if (kyv::paths::IsSafeName(type))
        return true;
    log_printf("joint MVC: type \"%.*s\" is no safe file name: file skipped\n",
               static_cast<int>(type.size()), type.data());
    return false;
}

// A null prefix gives the board's folder alone, which is why an empty type is let through. Board
// "b2", type "s12", "mvc_" and "_g.txt" give "data\Mv\mvc_b2\mvc_s12_g.txt" before rooting.
std::optional<std::filesystem::path> JointPath(std::string_view board, std::string_view type,
                                               const char* prefix, const char* suffix)
{
    if (!kyv::paths::IsSafeName(board) || (!type.empty() && !kyv::paths::IsSafeName(type)))
    {
        log_printf("joint MVC: board \"%.*s\" or type \"%.*s\" is no safe file name: file "
                   "skipped\n",
                   static_cast<int>(board.size()), board.data(), static_cast<int>(type.size()),
                   type.data());
        return std::nullopt;
    }
    std::string relative = "data\\Mv\\mvc_" + std::string(board);
    if (prefix != nullptr)
        relative += "\\" + std::string(prefix) + std::string(type) + suffix;
    return kyv::paths::ToNative(MakeRootedPath(relative));
}

std::string_view CurrentBoard()
{
    const char* board = get_board_name();
    return board != nullptr ? std::string_view(board) : std::string_view();
}

// The F integers of a line that begins with the tag "s".
bool ReadStatisticLine(const std::string& line, std::span<int> out)
{
    if (!joint_mvc_line_tagged(line, 's'))
        return false;
    return read_tagged_int_fields(line, out) == static_cast<int>(out.size());
}

// Thresholds, factors and weights beyond this are refused: the writer's
// "%f" of a larger value would not fit a line.
constexpr float kJointMvcRealLimit = 1e9F;

// strtof skips leading blanks and moves the end pointer past the number; an unmoved pointer means
// no number was found. Text after the last wanted number is ignored. Values read before a failure
// stay in out, so a caller must not use it after false.
bool ReadFloats(const std::string& line, std::span<float> out)
{
    const char* at = line.c_str();
    for (float& v : out)
    {
        char* end = nullptr;
        v = std::strtof(at, &end);
        if (end == at || !std::isfinite(v) || std::fabs(v) > kJointMvcRealLimit)
            return false;
        at = end;
    }
    return true;
}

void AppendFormat(std::string& out, const char* format, auto value)
{
    // snprintf returns the length the whole field would have had, so the copy is capped at the 63
    // characters the buffer can hold. A value of 1e9 under "%f " needs 18.
    char field[64];
    const int n = std::snprintf(field, sizeof field, format, value);
    if (n > 0)
        out.append(field, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof field - 1));
}

} // namespace

std::optional<std::filesystem::path> joint_mvc_folder(std::string_view board)
{
    return JointPath(board, {}, nullptr, nullptr);
}

std::optional<std::filesystem::path> joint_mvc_good_file(std::string_view board,
                                                         std::string_view type)
{
    return JointPath(board, type, "mvc_", "_g.txt");
}

std::optional<std::filesystem::path> joint_mvc_bad_file(std::string_view board,
                                                        std::string_view type)
{
    return JointPath(board, type, "mvc_", "_b.txt");
}

std::optional<std::filesystem::path> joint_mvc_model_file(std::string_view board,
                                                          std::string_view type)
{
    return JointPath(board, type, "mmvc_", ".mvc");
}

std::optional<std::filesystem::path> current_good_file(std::string_view type)
{
    return joint_mvc_good_file(CurrentBoard(), type);
}

std::optional<std::filesystem::path> current_bad_file(std::string_view type)
{
    return joint_mvc_bad_file(CurrentBoard(), type);
}

std::optional<std::filesystem::path> current_model_file(std::string_view type)
{
    return joint_mvc_model_file(CurrentBoard(), type);
}

std::optional<std::filesystem::path>
current_joint_mvc_file(std::string_view prefix, std::string_view type, std::string_view suffix)
{
    return JointPath(CurrentBoard(), type, std::string(prefix).c_str(),
                     std::string(suffix).c_str());
}

// No board folder here: the file lies directly in data\Mv, so boards that have a type in common
// share it.
std::optional<std::filesystem::path>
joint_mvc_shared_file(std::string_view prefix, std::string_view type, std::string_view suffix)
{
    if (!SafeTypeName(type))
        return std::nullopt;
    return kyv::paths::ToNative(MakeRootedPath("data\\Mv\\" + std::string(prefix) +
                                               std::string(type) + std::string(suffix)));
}

std::optional<std::vector<std::string>> read_joint_mvc_lines(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The buffer is filled up to the limit and cut to the bytes that came in. peek tells a file of
    // exactly the limit, read whole, from a longer one, whose rest is dropped.
    std::string text(kJointMvcFileLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    if (text.size() == kJointMvcFileLimit && in.peek() != std::char_traits<char>::eof())
        log_printf("joint MVC: %s: only the first %zu bytes read\n", file.string().c_str(),
                   kJointMvcFileLimit);
    return split_joint_mvc_lines(text);
}

// A '\n' ends a line and does not begin another: "a\n\nb\n" gives "a", "" and "b". What exceeds
// kJointMvcLineRoom is cut off, not moved to the next line, so line numbers stay true to the file.
// A '\r' stays in its line.
std::vector<std::string> split_joint_mvc_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(at, std::min(end - at, kJointMvcLineRoom)));
        at = end + 1;
    }
    return lines;
}

// The result 0 stands alike for a refused path, an unreadable file and a file without samples.
int count_joint_good_samples(const std::optional<std::filesystem::path>& file)
{
    if (!file)
        return 0;
    const auto lines = read_joint_mvc_lines(*file);
    if (!lines)
        return 0;
    int count = 0;
    for (const std::string& line : *lines)
        if (joint_mvc_sample_line(line))
            ++count;
    return count;
}

int count_joint_file_lines(const std::optional<std::filesystem::path>& file)
{
    if (!file)
        return 0;
    const auto lines = read_joint_mvc_lines(*file);
    return lines ? static_cast<int>(lines->size()) : 0;
}

int joint_file_line_value(const std::optional<std::filesystem::path>& file, int line)
{
    if (!file || line < 1)
        return 0;
    const auto lines = read_joint_mvc_lines(*file);
    if (!lines || lines->size() < static_cast<std::size_t>(line))
        return 0;
    int value = 0;
    read_int_fields((*lines)[static_cast<std::size_t>(line - 1)], std::span(&value, 1));
    return value;
}

// After false the name and some sample rows may already be overwritten while the counts, mask and
// statistics are still the old ones, so the model is then unfit for use.
bool parse_joint_mvc_model(std::span<const std::string> lines, JointMvcModel& model)
{
    // Name, variant, sample count, feature count, threshold pair, mask and weights make 7 lines,
    // the statistics 4 more.
    constexpr std::size_t kHeaderLines = 11;
    if (lines.size() < kHeaderLines)
        return false;
    const std::string& nameLine = lines[0];
    model.name = nameLine.substr(0, nameLine.find_first_of(" \t\r"));
    int header[3] = {};
    for (int k = 0; k < 3; ++k)
        if (read_int_fields(lines[static_cast<std::size_t>(k + 1)], std::span(&header[k], 1)) != 1)
            return false;
    const int n = header[1];
    const int features = header[2];
    if (n < 0 || n > MAX_NUMBER_OF_GOOD_DATA || features < 1 || features > kJointMvcFeatureRoom)
        return false;
    // The subtraction cannot wrap, as at least 11 lines are known to be there. With n = 1200 the
    // file needs 1211 lines and may have up to 2512; lines after the last counted sample are
    // ignored.
    if (lines.size() - kHeaderLines < static_cast<std::size_t>(n) ||
        lines.size() - kHeaderLines > static_cast<std::size_t>(MAX_NUMBER_OF_GOOD_DATA) + 1)
        return false;
    const auto used = static_cast<std::size_t>(features);
    float pair[2] = {};
    if (!ReadFloats(lines[4], pair))
        return false;
    std::array<int, kJointMvcFeatureRoom> mask{};
    std::array<float, kJointMvcFeatureRoom> weights{};
    if (read_int_fields(lines[5], std::span(mask).first(used)) != features ||
        !ReadFloats(lines[6], std::span(weights).first(used)))
        return false;
    std::array<std::array<int, kJointMvcFeatureRoom>, 4> stats{};
    for (std::size_t k = 0; k < 4; ++k)
        if (!ReadStatisticLine(lines[7 + k], std::span(stats[k]).first(used)))
            return false;
    for (int i = 0; i < n; ++i)
    {
        std::array<int, kJointMvcFeatureRoom> row{};
        if (read_int_fields(lines[kHeaderLines + static_cast<std::size_t>(i)],
                            std::span(row).first(used)) != features)
            return false;
        for (std::size_t j = 0; j < used; ++j)
            model.samples[j][static_cast<std::size_t>(i)] = row[j];
    }
    model.variant = header[0];
    model.sample_count = n;
    model.feature_count = features;
    model.threshold = pair[0];
    model.threshold_factor = pair[1];
    model.mask = mask;
    model.weights = weights;
    // The file holds one line per statistic, the model one row per feature, so the indexes swap:
    // the third number of the second "s" line goes to stats[2][1].
    for (std::size_t j = 0; j < kJointMvcFeatureRoom; ++j)
        for (std::size_t k = 0; k < 4; ++k)
            model.stats[j][k] = stats[k][j];
    // Comes last because it reads the sample count, samples and statistics set above.
    normalise_joint_mvc_model(model);
    return true;
}

// Divides each sample by the standard deviation times the root of n: with n = 900 and deviation 4
// the scale is 4 x 30 = 120, and a sample of 60 becomes 0.5. A deviation of 0 counts as 1, so a
// constant feature is not divided by 0. It must run again when samples, statistics or the count
// change, or scale and normalised go stale.
void normalise_joint_mvc_model(JointMvcModel& model)
{
    const int n = std::clamp(model.sample_count, 0, MAX_NUMBER_OF_GOOD_DATA);
    const double root = std::sqrt(static_cast<double>(n));
    for (std::size_t j = 0; j < kJointMvcFeatureRoom; ++j)
    {
        const int sd = model.stats[j][1];
        model.scale[j] = n == 0 ? 0.0F : static_cast<float>((sd != 0 ? sd : 1) * root);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
            model.normalised[j][i] = model.scale[j] != 0.0F
                                         ? static_cast<float>(model.samples[j][i]) / model.scale[j]
                                         : 0.0F;
    }
    model.from_file = 1;
}

// Counts are clamped to the array sizes and written as clamped, so the header matches the rows
// that follow. "%f" keeps six decimals: a threshold of 0.1234567 comes back as 0.123457.
std::string format_joint_mvc_model(const JointMvcModel& model)
{
    const auto used =
        static_cast<std::size_t>(std::clamp(model.feature_count, 0, kJointMvcFeatureRoom));
    const auto n =
        static_cast<std::size_t>(std::clamp(model.sample_count, 0, MAX_NUMBER_OF_GOOD_DATA));
    std::string out = model.name + "\n";
    AppendFormat(out, "%d\n", model.variant);
    AppendFormat(out, "%d\n", static_cast<int>(n));
    AppendFormat(out, "%d\n", static_cast<int>(used));
    AppendFormat(out, "%f ", static_cast<double>(model.threshold));
    AppendFormat(out, "%f\n", static_cast<double>(model.threshold_factor));
    for (std::size_t j = 0; j < used; ++j)
        AppendFormat(out, "%d ", model.mask[j]);
    out += "\n";
    for (std::size_t j = 0; j < used; ++j)
        AppendFormat(out, "%f ", static_cast<double>(model.weights[j]));
    out += "\n";
    for (std::size_t k = 0; k < 4; ++k)
    {
        out += "s ";
        for (std::size_t j = 0; j < used; ++j)
            AppendFormat(out, "%d ", model.stats[j][k]);
        out += "\n";
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        for (std::size_t j = 0; j < used; ++j)
            AppendFormat(out, "%d ", model.samples[j][i]);
        out += "\n";
    }
    return out;
}

bool write_joint_mvc_file(const JointMvcModel& model)
{
    const auto file = current_model_file(model.name);
    if (!file)
        return false;
    return mvc_rewrite_file(*file, format_joint_mvc_model(model));
}

// Only the rename touches the target, so a failure before it leaves the old file whole; the
// temporary file is then removed. Both paths must be on one file system, or the rename fails.
bool replace_joint_mvc_file(const std::filesystem::path& temporary,
                            const std::filesystem::path& target, std::string_view text)
{
    std::error_code ignored;
    if (temporary.has_parent_path())
        std::filesystem::create_directories(temporary.parent_path(), ignored);
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok)
    {
        // Each call stands left of "&& ok", so it runs even after a failed one and the file is
        // closed in any case. fsync precedes the rename so that, after a power cut, the target's
        // name does not stand for data that never reached the disk.
        ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
        ok = std::fflush(f) == 0 && ok;
        ok = ::fsync(::fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok)
    {
        log_printf("joint MVC: cannot replace %s through %s: %s\n", target.c_str(),
                   temporary.c_str(), std::strerror(errno));
        std::filesystem::remove(temporary, ignored);
    }
    return ok;
}

std::string joint_mvc_int_fields(std::span<const int> values)
{
    std::string out;
    for (const int v : values)
        AppendFormat(out, "%d ", v);
    return out;
}

// A new file first gets a mask of ones and weights of 1.0, one per value passed, so the first
// sample's length sets the header's; a file already there keeps its header. Values 12 and 40 are
// added as the line "12 40 ".
bool append_joint_good_sample(const std::filesystem::path& file, std::span<const int> values)
{
    std::error_code error;
    if (!std::filesystem::exists(file, error))
    {
        std::string header = "M ";
        for (std::size_t j = 0; j < values.size(); ++j)
            header += "1 ";
        header += "\nW ";
        for (std::size_t j = 0; j < values.size(); ++j)
            header += "1.0 ";
        header += "\n";
        if (!mvc_rewrite_file(file, header))
            return false;
    }
    return mvc_append_to_file(file, joint_mvc_int_fields(values) + "\n");
}
