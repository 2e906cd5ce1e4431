#pragma once
// The engine's start-up error codes (StartupError): the category the GUI
// shows above the engine's text, and whether the start-up goes on.

#include <QString>

namespace gui
{

// The fixed English category of a code; empty for 0 and unknown codes.
QString StartupErrorCategory(int code);

// Only the barcode module's failure (10) lets the start-up go on.
inline bool StartupGoesOn(int code)
{
    return code == 0 || code == 10;
}

} // namespace gui
