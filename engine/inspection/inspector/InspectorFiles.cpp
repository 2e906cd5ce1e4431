/*
 * Turns location, board and type names into file names and folders for the inspector's images, and
 * copies container images into buffers of their own. Names pass through SafeFileName before a path
 * is built from them, and a refusal travels up as an empty optional, so callers must test the
 * result before saving.
 */
#include "engine/inspection/inspector/InspectorFiles.h"

#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/UnitLog.h"
#include "engine/image/CImage.h"
#include "engine/inspection/links/InspectorLinks.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace
{

constexpr const char* kStem = "ActiveInspector";

} // namespace

std::optional<std::string> SafeFileName(const std::string& name, const char* what)
{
    // Only the first colon is replaced; whether the rest of the name is usable is left to
    // IsSafeName.
    std::string file = name;
    if (const std::size_t colon = file.find(':'); colon != std::string::npos)
        file[colon] = '_';
    if (kyv::paths::IsSafeName(file))
        return file;
    UnitLogError(kStem, std::string("Not a usable file name for ") + what + ": \"" + name + "\"");
    return std::nullopt;
}

void CreateFolders(const std::string& folder)
{
    // The error_code overload reports failure without throwing, and the code is dropped, so a
    // folder that could not be made shows only when a file is written to it.
    std::error_code error;
    std::filesystem::create_directories(kyv::paths::ToNative(folder), error);
}

std::optional<std::string> ScanImageFolder(const std::string& board, const std::string& type,
                                           const std::string& result)
{
    if (!SafeFileName(board, "a board") || !SafeFileName(type, "a device type"))
        return std::nullopt;
    const std::string folder = std::string(kScansFolder) + "/" + board + "/" + type + "/" + result;
    CreateFolders(folder);
    return folder;
}

std::optional<std::string> ReportNumberedFile(const std::string& location)
{
    const std::optional<int> number = report_number_link().ReportFileNumber();
    if (!number)
    {
        // The flag lives as long as the process, so the line appears once, not once per run or
        // location.
        static std::once_flag logged;
        std::call_once(logged,
                       [] {
                           UnitLogInfo(
                               kStem,
                               "No report numbering: images named by report number are not saved");
                       });
        return std::nullopt;
    }
    const std::optional<std::string> name = SafeFileName(location, "a location");
    if (!name)
        return std::nullopt;
    return *name + "_" + std::to_string(*number) + ".pgm";
}

bool CopyContainerImage(const ImageInfo& info, CImage& out)
{
    if (info.ImageStart == nullptr || info.ImageWidth <= 0 || info.ImageHeight <= 0)
        return false;
    if (out.Create(info.ImageWidth, info.ImageHeight, IMAGE_GRAY_8U) != 0)
        return false;
    // Rows are stepped by the parent's width: a 100 pixel wide cut-out of a 1024 wide parent has
    // row 2 at offset 2048. A ParentWidth below the image's own width, such as 0, falls back to
    // the image width. The cast keeps the row offset from overflowing int.
    const int stride = std::max(info.ParentWidth, info.ImageWidth);
    for (int y = 0; y < info.ImageHeight; ++y)
        std::copy_n(info.ImageStart + static_cast<std::ptrdiff_t>(y) * stride, info.ImageWidth,
                    out.PixelPtr(0, y));
    return true;
}
