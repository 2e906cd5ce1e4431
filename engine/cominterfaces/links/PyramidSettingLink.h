#pragma once
// The pyramid setting of the older configuration (the flags of its pyramid
// line), which the options object reports as "pyramid file enabled" when it
// is 4. Until the pyramid files' owner installs its link the setting is 0.

#include "engine/frame/links/LinkSlot.h"

struct PyramidSettingLink
{
    virtual ~PyramidSettingLink() = default;
    virtual int PyramidSetting() { return 0; }
};

// The setting that switches the pyramid file on.
inline constexpr int kPyramidFileSetting = 4;

PyramidSettingLink& pyramid_setting_link();
LinkInstallation<PyramidSettingLink> install_pyramid_setting_link(PyramidSettingLink& link);
