#pragma once
// What the older image code asks of the engine: the lighting's answers, the
// board scan's display speed (a fast board skips the image displays), the
// component algorithms' colour threshold map and the current device type's
// correlation settings, and the component the board scan inspects.

#include "engine/lighting/wiring/LightingForOlderCode.h"

class OlderImageForEngine final : public kyv::lighting::LightingForOlderImage
{
public:
    // The older image code runs on the board's scan thread, which owns the
    // speed it reads here.
    int FastFlag() override;
    // The colour display's refresh.
    int ColourRefresh() override;
    // The component algorithms paint the map.
    bool DrawColourThresholdMap(int x1, int y1, int x2, int y2, int threshold) override;
    // The line correlation's kernel and presence limit: the current device
    // type's FILTER values in pixels and its presence limit.
    std::optional<std::array<int, 4>> CurrentDeviceFilterOffsets() override;
    std::optional<int> CurrentDevicePresenceLimit() override;
    // The field editor's key for the current component, offered while the
    // type editor's FFP option is set.
    std::optional<int> GotoCurrentDevice() override;
    bool GetTypeEditorOption() override;
    // The colour classification's colour model.
    bool RgbToHsl(const int* red, const int* green, const int* blue, int* hue, int* saturation,
                  int* lightness, int n) override;
    // The older code's display viewport.
    std::optional<std::pair<int, int>> GetViewport() override;
    // The component the board scan inspects: its type as the type library
    // holds it current, its name and its inspection box in the image.
    std::string CurrentComponentType() override;
    std::string CurrentComponentName() override;
    std::optional<std::array<int, 4>> CurrentInspectionBox() override;
};
