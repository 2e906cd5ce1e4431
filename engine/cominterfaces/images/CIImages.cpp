/*
 * Screens the client's text before the older image code gets it, since that code works with
 * fixed-size fields and builds file names. Lengths are held to the limits below and paths are
 * tested part by part. A refusal found here is logged and still returns 0, so the caller cannot
 * tell it from success; only a path turned down by ConfineClientPath returns E_INVALIDARG. The
 * component to save is read from the shared scan context at the moment of the call.
 */
#include "engine/cominterfaces/images/CIImages.h"

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/utilities/ClientPaths.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/images/ComponentImageNames.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/ErrorImages.h"
#include "platform/com/HResult.h"
#include "platform/paths/Paths.h"

#include <cstddef>

namespace
{

// The older code's fixed fields: the location of an error-image name, the
// error-image file name and the algorithm letters of the image trees.
constexpr std::size_t kErrorImageLocationChars = 31;
constexpr std::size_t kErrorImageFileChars = 199;
constexpr std::size_t kAlgorithmLetterChars = 19;

void Refused(const char* method, const char* what, const std::string& text)
{
    LogMessage(method, "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "refused: %s <%s>", what,
               text.c_str());
}

// A relative path each of whose parts is a plain name (no drive, no root,
// no "." or "..").
bool IsPlainRelativePath(const std::string& path)
{
    // Splits at backslashes only, so "/" must already be converted. "a\b.ppm" is tested as "a",
    // then "b.ppm"; for the last part end is npos, and the oversized length makes substr run to
    // the end of the text.
    std::size_t start = 0;
    for (;;)
    {
        const std::size_t end = path.find('\\', start);
        const std::string part = path.substr(start, end - start);
        if (!kyv::paths::IsSafeName(part))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

} // namespace

int CIImages::SaveImage(const std::string& sImage)
{
    const std::string path = sanitised_path(sImage.c_str());
    if (!IsPlainRelativePath(path))
    {
        Refused("SaveImage", "an image name that is not a plain relative path", sImage);
        return 0;
    }
    if (!ConfineClientPath("IImages::SaveImage", path))
        return E_INVALIDARG;
    const CurrentComponent& c = scan_context().road.component;
    save_component_image_as(path, c.name, c.type, " ", -2);
    return 0;
}

int CIImages::SaveView()
{
    save_frame_image(1, 0);
    return 0;
}

int CIImages::SaveImageTree(int saveToTrees, const std::string& algFirstChars,
                            const std::string& compNameString, int clearOldImages,
                            int numberOfBoardsToSave)
{
    // Checked before any setting is stored: 19 letters pass, 20 leave all the tree settings as
    // they were.
    if (algFirstChars.size() > kAlgorithmLetterChars)
    {
        Refused("SaveImageTree", "too many algorithm letters", algFirstChars);
        return 0;
    }
    set_image_save_settings(saveToTrees, algFirstChars, compNameString, clearOldImages,
                            numberOfBoardsToSave);
    return 0;
}

int CIImages::GetImageFileName(std::string* ImageFileName, const std::string& RefDes)
{
    std::string location = RefDes;
    // The colon is replaced only in the copy under test: "2:R15" is checked as "2_R15", while the
    // name is built from RefDes itself. Only the first colon is exchanged, so a second one still
    // reaches IsSafeName.
    if (const std::size_t colon = location.find(':'); colon != std::string::npos)
        location[colon] = '_';
    if (RefDes.size() > kErrorImageLocationChars || !kyv::paths::IsSafeName(location))
    {
        Refused("GetImageFileName", "a location name that does not fit an image name", RefDes);
        return 0;
    }
    const std::string name = make_raw_error_image_name(RefDes, 1);
    if (name.size() > kErrorImageFileChars)
    {
        Refused("GetImageFileName", "an error-image name too long for", RefDes);
        return 0;
    }
    *ImageFileName = name;
    return 0;
}
