#pragma once
// The tools of the main display's two pop-ups: the bare-board menu
// "ID_OnBareBoard" (setting fiducials at the pressed point) and the SOIC and
// split-component entries of the location menu "ID_OnComponent". Only the
// tools the toolbar does not hold yet are added, so a fuller command table
// built before keeps its own.

namespace gui
{

class ToolBarControl;

void AddDisplayPopupTools(ToolBarControl& bar);

} // namespace gui
