/*
 * Makes a contrast-stretched, smoothed copy of a saved PGM image for display. The level and gain
 * come from the comment in the source's header, and without them no copy is made. The source is
 * only read: it is copied to one fixed path, and the pixel work is done on that copy. Each failure
 * is logged with its reason and gives false.
 */
#include "engine/cominterfaces/inspect/SavedImagePreview.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/image/CImage.h"
#include "engine/image/ImageOperations.h"
#include "engine/image/legacy/files/MappedPgm.h"
#include "engine/inspection/inspector/LocationImageOps.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace
{

constexpr const char* kTag = "make_saved_image_preview";
constexpr std::string_view kMark = "QM72";
// Longest number word read.
constexpr std::size_t kWordChars = 40;

void NoPreview(const std::string& path, const char* why)
{
    LogMessage(kTag, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "no preview of %s: %s",
               path.c_str(), why);
}

// The next blank-separated word of text from at (at moves past it).
std::string_view NextWord(std::string_view text, std::size_t& at)
{
    // Only the space character separates words. At the end of the text the word is empty, which
    // FiniteNumber refuses.
    while (at < text.size() && text[at] == ' ')
        ++at;
    const std::size_t start = at;
    while (at < text.size() && text[at] != ' ')
        ++at;
    return text.substr(start, at - start);
}

// The whole word must be one number: "12x", "inf" and "nan" give no value.
std::optional<double> FiniteNumber(std::string_view word)
{
    if (word.empty() || word.size() > kWordChars)
        return std::nullopt;
    // strtod needs a terminated text, which a string_view does not promise.
    const std::string text(word);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::string saved_image_preview_path()
{
    return MakeRootedPath("img\\QDV_tmp.pgm");
}

std::optional<PreviewLevels> preview_levels_of_comment(std::string_view comment)
{
    if (comment.empty())
        return std::nullopt;
    comment.remove_prefix(1);
    const std::size_t mark = comment.find(kMark);
    // At least one character must follow the mark, which keeps the start index within the text.
    if (mark == std::string_view::npos || mark + kMark.size() + 1 > comment.size())
        return std::nullopt;
    std::size_t at = mark + kMark.size() + 1;
    const std::optional<double> level = FiniteNumber(NextWord(comment, at));
    const std::optional<double> gain = FiniteNumber(NextWord(comment, at));
    // Converting a double outside the range of int is undefined, so such a gain is refused first.
    // The upper limit is 2147483648, itself excluded; a fraction is cut off, 2.9 giving 2.
    if (!level || !gain || *gain < std::numeric_limits<int>::min() ||
        *gain >= static_cast<double>(std::numeric_limits<int>::max()) + 1.0)
        return std::nullopt;
    return PreviewLevels{*level, static_cast<int>(*gain)};
}

bool make_saved_image_preview(const std::string& sourcePath)
{
    const std::string source = kyv::paths::ToNative(sourcePath).string();
    int width = 0;
    int height = 0;
    std::string comment;
    unsigned char* pixels = load_pgm_private(source, &width, &height, &comment);
    if (pixels == nullptr)
    {
        NoPreview(sourcePath, "not a binary PGM");
        return false;
    }
    // Only the header comment was wanted from this load, so the pixels go back at once.
    release_pgm_mapped(pixels);
    const std::optional<PreviewLevels> levels = preview_levels_of_comment(comment);
    if (!levels)
    {
        NoPreview(sourcePath, "its header holds no QM72 level and gain");
        return false;
    }
    const std::string preview = kyv::paths::ToNative(saved_image_preview_path()).string();
    std::error_code error;
    // The error is not tested here: a folder that could not be made shows up as a failed copy.
    std::filesystem::create_directories(std::filesystem::path(preview).parent_path(), error);
    if (!kyv::files::CopyFileAtomic(source, preview, error))
    {
        NoPreview(sourcePath, "the copy failed");
        return false;
    }
    unsigned char* copy = load_pgm_mapped(preview, &width, &height, &comment);
    if (copy == nullptr)
    {
        NoPreview(sourcePath, "the copy cannot be mapped");
        return false;
    }
    {
        // The image works in place on the mapped copy.
        CImage image;
        image.AttachRows(width, height, copy, width, IMAGE_GRAY_8U);
        ConsolePrintf("preview %d x %d\n", width, height);
        stretch_image_contrast(image, levels->level, levels->gain);
        smooth_location_image(image, 10, 3);
    }
    // The block above has ended, so the image attached to these rows is destroyed before they are
    // released.
    release_pgm_mapped(copy);
    return true;
}
