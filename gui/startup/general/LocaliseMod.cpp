/*
 * Chooses a font from a locale and puts it on a window and its controls. SetLocalisedFormFont
 * passes the system locale to ProperFont, which starts from the design font and changes its size
 * and, for an East Asian locale, its face. A languageOffset of 0 leaves the window as it is.
 */
#include "gui/startup/general/LocaliseMod.h"

#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/trace/TraceScope.h"

#include <QFontDatabase>

namespace gui::LocaliseMod
{

namespace
{

// The face of an East Asian locale; empty for any other.
QString EastAsianFace(const QLocale& locale)
{
    switch (locale.language())
    {
    case QLocale::Japanese:
        return QString::fromUtf8("\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3"
                                 "\x83\x83\xE3\x82\xAF");
    case QLocale::Korean:
        return QString::fromUtf8("\xEA\xB5\xB4\xEB\xA6\xBC");
    case QLocale::Chinese:
        // Only the territory Taiwan takes the first face; Chinese in any other territory, Hong
        // Kong included, takes the second.
        return locale.territory() == QLocale::Taiwan
                   ? QString::fromUtf8("\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94")
                   : QString::fromUtf8("\xE5\xAE\x8B\xE4\xBD\x93");
    default:
        return {};
    }
}

} // namespace

QFont ProperFont(const QLocale& locale)
{
    QFont font = DesignFont();
    const QString face = EastAsianFace(locale);
    if (face.isEmpty())
    {
        font.setPixelSize(PointsToPixels(8));
        return font;
    }
    // A face that the system lacks leaves the design's family in place, but the 9 point size below
    // still applies.
    if (QFontDatabase::hasFamily(face))
        font.setFamily(face);
    font.setPixelSize(PointsToPixels(9));
    return font;
}

void SetLocalisedFormFont(Form& window)
{
    TraceScope trace("LocaliseMod::SetLocalisedFormFont", Procedure::Sub,
                     "Entering with parameters (<%>%)", window.objectName(), window.objectName());
    if (languageOffset == 0)
        return trace.Exit();
    const QFont font = ProperFont(QLocale::system());
    window.setFont(font);
    // Qt does not pass a window's font on to a child that has set its own, so the font is set on
    // each control, nested ones included. Controls created after this call are not reached by the
    // loop.
    for (QWidget* control : window.findChildren<QWidget*>())
        control->setFont(font);
}

} // namespace gui::LocaliseMod
