/*
 * Turns the installation's grey-card XML file into a stage position. Read loads the document and
 * passes it to Coordinate once for each axis, giving a position when both succeed; File supplies
 * the one path that the other functions share.
 */
#include "gui/setup/lighting/GrayCardLocation.h"

#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/xml/XmlDocument.h"
#include "platform/paths/Paths.h"

#include <cmath>

namespace gui::GrayCardLocation
{

namespace
{

std::optional<int> Coordinate(const XmlDocument& document, const char* tag)
{
    const std::vector<XmlNode> nodes = document.ElementsByTagName(QLatin1String(tag));
    if (nodes.empty())
        return std::nullopt;
    bool ok = false;
    const double value = nodes.front().Text().toDouble(&ok);
    // A stage coordinate is far inside the int range; anything else is no
    // position.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e9)
        return std::nullopt;
    // lround takes halves away from zero: 12.5 becomes 13 and -12.5 becomes -13.
    return static_cast<int>(std::lround(value));
}

} // namespace

QString File()
{
    return installRoot + QStringLiteral("data\\GrayCardLocation.xml");
}

QString RealPath()
{
    return QString::fromStdString(kyv::paths::ToNative(File().toStdString()).string());
}

bool Exists()
{
    return FileExists(File());
}

std::optional<Position> Read()
{
    XmlDocument document;
    if (!document.Load(File()))
        return std::nullopt;
    const std::optional<int> x = Coordinate(document, "PhysicalPositionX");
    const std::optional<int> y = Coordinate(document, "PhysicalPositionY");
    if (!x || !y)
        return std::nullopt;
    return Position{*x, *y};
}

} // namespace gui::GrayCardLocation
