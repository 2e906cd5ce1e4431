/*
 * Converts texts in both directions by way of a UTF-8 std::string, the encoding toStdString and
 * fromStdString use.
 */
#include "gui/runtime/engine/EngineText.h"

#include "platform/com/Conversions.h"

#include <string>

namespace gui
{

kyv::com::Bstr ToEngineText(const QString& text)
{
    kyv::com::Bstr out;
    BstrFromString(text.toStdString(), &out);
    return out;
}

QString FromEngineText(const kyv::com::Bstr& text)
{
    std::string out;
    StringFromBstr(text, out);
    return QString::fromStdString(out);
}

} // namespace gui
