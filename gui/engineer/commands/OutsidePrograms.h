#pragma once
// The 3-D view of one deposit: the engine is asked for its image through
// the image request file while the stage jogs there, then the viewer opens
// the image. The device-options program is frmEngineer::CallParvaneEXE.

#include <QString>

namespace gui
{

class frmEngineer;

// The window's clicked location is jogged to and inspected; the request
// names its selected location.
void ShowDepositIn3D(frmEngineer& window);
// The Windows-style path of the image request file.
QString ImageRequestFile();

} // namespace gui
