/*
 * Answers the older image code by passing each question to a free function of the engine or by
 * reading the board scan's context. Nothing is stored here, so an answer holds only for the moment
 * of the call. Where a device type or component may be lacking, the answer is an empty optional or
 * an empty string.
 */
#include "engine/program/acquisition/OlderImageForEngine.h"

#include "engine/board/legacy/editor/EditorState.h"

#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"

#include "engine/components/boxes/ColourThresholdMap.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/colour/ColourModel.h"
#include "engine/inspection/legacy/views/DisplayViewport.h"

int OlderImageForEngine::FastFlag()
{
    return get_fast_flag();
}

int OlderImageForEngine::ColourRefresh()
{
    return display_colour_refresh();
}

bool OlderImageForEngine::DrawColourThresholdMap(int x1, int y1, int x2, int y2, int threshold)
{
    // The map is available; a box it refuses is simply not painted.
    draw_colour_threshold_map(x1, y1, x2, y2, threshold);
    return true;
}

std::optional<int> OlderImageForEngine::GotoCurrentDevice()
{
    // The plain int becomes a filled optional, so a caller has to judge the value itself; testing
    // the optional says nothing about success.
    return goto_current_device(0);
}

bool OlderImageForEngine::GetTypeEditorOption()
{
    return get_type_editor_option();
}

std::optional<std::array<int, 4>> OlderImageForEngine::CurrentDeviceFilterOffsets()
{
    std::array<int, 4> offsets{};
    // Only the fourth output is wanted, so the others are passed as null. A non-zero return drops
    // the array, which keeps its initial zeros from being taken for real offsets.
    if (get_cur_dev_filter_values(nullptr, nullptr, nullptr, offsets.data()) != 0)
        return std::nullopt;
    return offsets;
}

std::optional<int> OlderImageForEngine::CurrentDevicePresenceLimit()
{
    int presence = 0;
    if (get_cur_dev_pres_ofs_skew(&presence, nullptr, nullptr, nullptr) != 0)
        return std::nullopt;
    return presence;
}

bool OlderImageForEngine::RgbToHsl(const int* red, const int* green, const int* blue, int* hue,
                                   int* saturation, int* lightness, int n)
{
    rgb_to_hsl_arrays(red, green, blue, hue, saturation, lightness, n);
    return true;
}

std::optional<std::pair<int, int>> OlderImageForEngine::GetViewport()
{
    int x = 0;
    int y = 0;
    get_viewport(&x, &y);
    return std::pair{x, y};
}

std::string OlderImageForEngine::CurrentComponentType()
{
    const char* type = GetCurDevType();
    // A std::string must not be built from a null pointer, so a missing current type becomes an
    // empty string.
    return type != nullptr ? type : "";
}

std::string OlderImageForEngine::CurrentComponentName()
{
    return scan_context().road.component.name;
}

std::optional<std::array<int, 4>> OlderImageForEngine::CurrentInspectionBox()
{
    const CurrentComponent& c = scan_context().road.component;
    // An empty name stands for no component; without this test the box fields would be handed out
    // whatever they held.
    if (c.name.empty())
        return std::nullopt;
    return std::array<int, 4>{c.x1, c.y1, c.x2, c.y2};
}
