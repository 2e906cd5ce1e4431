#pragma once
// Texts between the GUI and the engine's interfaces: every conversion of an
// interface text goes through here (one place for the interface conversion
// routines).

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"

#include <QString>

namespace gui
{

kyv::com::Bstr ToEngineText(const QString& text);
QString FromEngineText(const kyv::com::Bstr& text);

inline VARIANT_BOOL ToEngineBool(bool value)
{
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

} // namespace gui
