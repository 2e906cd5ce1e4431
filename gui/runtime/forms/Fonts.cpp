/*
 * Builds fonts from Windows names and point sizes, with the face from FaceFor and the size from
 * PointsToPixels.
 */
#include "gui/runtime/forms/Fonts.h"

#include <cmath>

namespace gui
{

QString FaceFor(const QString& windowsName)
{
    // Case and outer blanks do not count in the comparison, but an unmapped name is returned just
    // as it was given.
    const QString name = windowsName.trimmed().toLower();
    if (name == QLatin1String("ms sans serif") || name == QLatin1String("arial") ||
        name == QLatin1String("tahoma"))
        return QStringLiteral("Liberation Sans");
    if (name == QLatin1String("verdana"))
        return QStringLiteral("DejaVu Sans");
    if (name == QLatin1String("times new roman"))
        return QStringLiteral("Liberation Serif");
    if (name == QLatin1String("courier new"))
        return QStringLiteral("Liberation Mono");
    return windowsName;
}

int PointsToPixels(double points)
{
    // 8.25 points give 8.25 * 96 / 72 = 11 pixels. The lower limit of 1 is there because Qt
    // refuses a pixel size of 0 or less.
    return std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

QFont WindowsFont(const QString& windowsName, double points, bool bold, bool italic)
{
    QFont font(FaceFor(windowsName));
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QFont DesignFont()
{
    return WindowsFont(QStringLiteral("MS Sans Serif"), 8.25);
}

} // namespace gui
