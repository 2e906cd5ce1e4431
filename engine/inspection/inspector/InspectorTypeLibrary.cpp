/*
 * Adapts the older component library, which works on one current type held in globals, to calls
 * that may come from several threads. Each method holds the library's mutex from selecting or
 * naming the type until its values are read or written, so another caller using that mutex cannot
 * change the current type in between.
 */
#include "engine/inspection/inspector/InspectorTypeLibrary.h"

#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"

#include <mutex>

namespace
{

constexpr int kNotFound = -999;

// Makes the type current at the orientation; the library's lock is held.
bool SelectLocked(const std::string& type, const std::string& designator, int orientation)
{
    // Set before the selection and not put back, so it keeps this value even when the type is not
    // found.
    cur_orientation = orientation;
    return select_dev_type(type.c_str(), designator.c_str()) != kNotFound;
}

} // namespace

bool LegacyInspectorTypeLibrary::Select(const std::string& type, const std::string& designator,
                                        int orientation, DeviceTypeGeometry& out)
{
    std::lock_guard lock(legacy_type_library_mutex());
    // On failure `out` is left as the caller passed it.
    if (!SelectLocked(type, designator, orientation))
        return false;
    // Null is passed for the values the inspector does not read.
    get_cur_dev_body_pixels(&out.bodyWidth, &out.bodyLength, nullptr, nullptr, nullptr, nullptr);
    get_cur_dev_search(&out.searchFirst, &out.searchSecond);
    get_cur_dev_camdata(nullptr, nullptr, &out.cameraValue, nullptr);
    return true;
}

void LegacyInspectorTypeLibrary::SetPadSize(const std::string& type, const std::string& designator,
                                            int orientation, int width, int height)
{
    std::lock_guard lock(legacy_type_library_mutex());
    if (SelectLocked(type, designator, orientation))
        set_cur_dev_pad_size(width, height);
}

bool LegacyInspectorTypeLibrary::StoredImagePadSize(const std::string& designator, int& width,
                                                    int& height)
{
    std::lock_guard lock(legacy_type_library_mutex());
    // Selects directly, not through SelectLocked, so cur_orientation is left unchanged.
    if (select_dev_type(kStoredImageType, designator.c_str()) == kNotFound)
        return false;
    return get_cur_dev_pad_size(&width, &height) >= 0;
}

std::string LegacyInspectorTypeLibrary::Parameters(const std::string& type)
{
    std::lock_guard lock(legacy_type_library_mutex());
    std::string text;
    if (format_dev_type_params(type.c_str(), &text) < 0)
        return {};
    return text;
}
