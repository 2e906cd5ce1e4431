/*
 * Keeps the slot for the owner of the pyramid setting; the fallback value comes from the link's
 * inline default method.
 */
#include "engine/cominterfaces/links/PyramidSettingLink.h"

namespace
{

constinit LinkSlot<PyramidSettingLink> pyramidSettingSlot;

} // namespace

PyramidSettingLink& pyramid_setting_link()
{
    return pyramidSettingSlot.Get();
}

LinkInstallation<PyramidSettingLink> install_pyramid_setting_link(PyramidSettingLink& link)
{
    return pyramidSettingSlot.Install(link);
}
