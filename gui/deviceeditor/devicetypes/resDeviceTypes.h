#pragma once
// The device types window's texts in the interface language.

namespace gui
{
class frmDeviceTypes;
}

namespace gui::resDeviceTypes
{

void Resources_frmDeviceTypes(frmDeviceTypes& form, int languageOffset);

} // namespace gui::resDeviceTypes
