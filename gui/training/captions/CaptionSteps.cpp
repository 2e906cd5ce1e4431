/*
 * Holds two guarded steps for training windows: one hands over a picture if there is one, the
 * other sets a window's font and, through the first, its icon.
 */
#include "gui/training/captions/CaptionSteps.h"

#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QIcon>

namespace gui::TrainingCaptions
{

void Picture(const std::optional<QPixmap>& picture, const std::function<void(const QPixmap&)>& set)
{
    SkipOnError(
        [&]
        {
            // Without a picture, set is not called and the control keeps what it had.
            if (picture)
                set(*picture);
        });
}

void FontAndIcon(Form& window)
{
    SkipOnError([&window] { LocaliseMod::SetLocalisedFormFont(window); });
    Picture(ProgramPicture(kProgramIconId),
            [&window](const QPixmap& icon) { window.setWindowIcon(QIcon(icon)); });
}

} // namespace gui::TrainingCaptions
