#pragma once
// The font of the interface language for a window: nothing changes in
// English; otherwise every control takes the font the user's locale calls
// for (the East Asian faces at 9 points when the system has them, else the
// design's face; 8 points for any other locale), sized like every window
// font in the pixels of the design's 96 dots per inch.

#include <QFont>
#include <QLocale>

namespace gui
{
class Form;
}

namespace gui::LocaliseMod
{

void SetLocalisedFormFont(Form& window);

// The font for a locale (the user's default locale in the program).
QFont ProperFont(const QLocale& locale);

} // namespace gui::LocaliseMod
