#include "gui/operator/general/CaptionSteps.h"

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"

namespace gui
{

void TextStep(int id, const std::function<void(const QString&)>& set)
{
    CaptionText(id, set);
}

void PictureStep(PictureButton& button, int picture, int disabledPicture)
{
    SkipOnError(
        [&]
        {
            if (const auto shown = ProgramPicture(picture))
                button.SetPicture(*shown);
            if (const auto disabled = ProgramPicture(disabledPicture))
                button.SetDisabledPicture(*disabled);
        });
}

void PanelPictureStep(Panel3D& panel, int picture)
{
    SkipOnError(
        [&]
        {
            if (const auto shown = ProgramPicture(picture))
            {
                panel.setScaledContents(true);
                panel.setPixmap(*shown);
            }
        });
}

QString OperatorHelpFile()
{
    return installRoot + QStringLiteral("Help\\OPERATOR HELP ENGLISH.HLP");
}

} // namespace gui
