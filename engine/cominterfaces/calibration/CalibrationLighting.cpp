// ICalibration's lighting application and sub-mode, through the lighting
// module's record.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/lighting/legacy/LightingModuleInterface.h"
#include "platform/com/Conversions.h"

#include <cstdint>
#include <vector>

namespace
{

// The light heads of a light mode, bit n for head n.
constexpr int kLightHeads = 7;

} // namespace

int CICalibration::GetLightingStatus(int* application, std::string* applicationName, int* submode,
                                     std::string* submodeName, kyv::com::Variant* ledStatus)
{
    const LightingModuleInterface& lighting = lighting_module_interface();
    const int current = *lighting.current_application;
    const int subMode = *lighting.application_sub_mode;
    if (application != nullptr)
        *application = current;
    if (applicationName != nullptr)
        *applicationName = lighting.get_application_name();
    if (submode != nullptr)
        *submode = subMode;
    // The application number and the sub-mode add up to the index of the name: application 4 with
    // sub-mode 1 takes entry 5. An index outside the table or a null entry gives an empty string,
    // since a std::string must not be assigned a null pointer.
    if (submodeName != nullptr)
    {
        const int mode = current + subMode;
        const char* name =
            mode >= 0 && mode < kApplicationModes ? lighting.light_mode_names[mode] : nullptr;
        *submodeName = name != nullptr ? name : "";
    }
    std::vector<std::int32_t> heads(kLightHeads);
    const int lightMode = *lighting.current_light_mode;
    // Light mode 5 is binary 101, so heads 0 and 2 read 1 and the other five 0. Bits above 6 are
    // not reported.
    for (int head = 0; head < kLightHeads; ++head)
        heads[static_cast<std::size_t>(head)] = (lightMode >> head) & 1;
    VariantFromIntVector(heads, ledStatus);
    return 0;
}

int CICalibration::ToggleApplicationMode()
{
    // Moving on asks the scan views to redo their lighting.
    const LightingModuleInterface& lighting = lighting_module_interface();
    // The application must move on first, so that the call after it works with the new one.
    lighting.next_application();
    lighting.apply_application_sub_mode();
    return 0;
}

// Unlike ToggleApplicationMode, this makes no separate apply call after the step.
int CICalibration::ToggleSubMode()
{
    lighting_module_interface().next_application_sub_mode();
    return 0;
}
