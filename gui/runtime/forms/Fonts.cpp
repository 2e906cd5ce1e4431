#include "gui/runtime/forms/Fonts.h"

namespace gui
{

QString FaceFor(const QString& windowsName)
{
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

QFont WindowsFont(const QString& windowsName, double points, bool bold, bool italic)
{
    QFont font(FaceFor(windowsName));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

} // namespace gui
