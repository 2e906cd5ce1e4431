#pragma once
// The lighting controller window's captions and tool tips from the string
// table, each step by itself.

namespace gui
{
class frmLightingController;
}

namespace gui::resLightingController
{

void Resources_frmLightingController(frmLightingController& form);

} // namespace gui::resLightingController
