// The action-on-failure object's edits of a location: omit it, turn it,
// switch its type letter, skip it for good.

#include "engine/cominterfaces/aof/CIActionOnFailure.h"

#include "engine/cominterfaces/aof/CurrentDevice.h"
#include "engine/cominterfaces/links/OperatorEditsLink.h"
#include "engine/frame/legacy/ComponentLookups.h"

namespace
{

// Selectors for ChangeComponentType: the same call either switches the type or turns the part.
constexpr int kTypeSwitch = 0;
constexpr int kTurn90 = 1;

} // namespace

int CIActionOnFailure::OmitCurrent(const std::string& comment)
{
    // The edit goes by component index, so the current name is read and looked up at the moment of
    // the call.
    operator_edits_link().OmitDeviceInAllPanels(FindComponentIndex(current_device_name()), comment);
    return 0;
}

int CIActionOnFailure::RotateCurrent90(const std::string& name)
{
    const std::string location = named_or_current_device(name);
    // Tested after the fallback, so the limit holds for whichever name was chosen.
    if (!fits_device_name_field(location, "IActionOnFailure::RotateCurrent90"))
        return 0;
    operator_edits_link().ChangeComponentType(FindComponentIndex(location), kTurn90);
    return 0;
}

int CIActionOnFailure::SwitchCurrentDarkLight()
{
    operator_edits_link().ChangeComponentType(FindComponentIndex(current_device_name()),
                                              kTypeSwitch);
    return 0;
}

int CIActionOnFailure::DeleteCurrentPermanently(const std::string& RefDesName)
{
    // The name is used as given; unlike RotateCurrent90 there is no fallback to the current
    // device.
    if (!fits_device_name_field(RefDesName, "IActionOnFailure::DeleteCurrentPermanently"))
        return 0;
    // "R12_3" gives "R12". Without an underscore find returns npos and substr keeps the whole
    // name.
    const std::string base = RefDesName.substr(0, RefDesName.find('_'));
    OperatorEditsLink& edits = operator_edits_link();
    // The skip point takes the shortened name, while the omission below looks up the full one.
    edits.AddSkipPoint(base);
    edits.OmitDeviceInAllPanels(FindComponentIndex(RefDesName), "Skip");
    return 0;
}
