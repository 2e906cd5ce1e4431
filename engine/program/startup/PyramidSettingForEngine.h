#pragma once
// The options object's pyramid setting: the flags of the pyramid line that
// the configuration reader handed the pyramid report.

#include "engine/inspection/legacy/lineside/PyramidReport.h"

#include "engine/cominterfaces/links/PyramidSettingLink.h"

class PyramidSettingForEngine final : public PyramidSettingLink
{
public:
    int PyramidSetting() override { return get_pyramid_flags(); }
};
