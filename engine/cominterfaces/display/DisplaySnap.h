#pragma once
// A new picture on the engine's display through the display object's snap
// (interface place 3), for the objects that move the table and then show
// where it stands.

class CControl;

namespace kyv::cominterfaces
{

// Nothing (logged) without a display object.
void ShowNewPicture(CControl* control);
// The same with a three-colour picture (IDisplay::ThreeColourSnap).
void ShowNewColourPicture(CControl* control);

} // namespace kyv::cominterfaces
