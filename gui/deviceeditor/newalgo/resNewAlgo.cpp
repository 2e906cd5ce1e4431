/*
 * Gives the new-device-type window its font, its texts for the language offset and its picture,
 * one step per control, so a text is chosen by its id here and not in the form's constructor.
 */
#include "gui/deviceeditor/newalgo/resNewAlgo.h"

#include "gui/deviceeditor/newalgo/frmNewAlgo.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QLabel>
#include <QPushButton>

namespace gui::resNewAlgo
{

namespace
{

constexpr int kNewTypePicture = 48;

} // namespace

void Resources_frmNewAlgo(frmNewAlgo& form, int languageOffset)
{
    TraceScope trace("resNewAlgo::Resources_frmNewAlgo", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // Errors in setting the font are skipped, so the texts still follow.
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(582, languageOffset, [&form](const QString& t) { form.setWindowTitle(t); });
    // Shares text 582 with the window title, so the two change together.
    TextStep(582, languageOffset, CaptionOf(form.Label3));
    TextStep(583, languageOffset, CaptionOf(form.Label2));
    TextStep(584, languageOffset, CaptionOf(form.Label1));
    TextStep(147, languageOffset, CaptionOf(form.cmdCancel));
    TextStep(539, languageOffset, CaptionOf(form.cmdCreate));
    PanelPictureStep(*form.PnlNewGraphic, kNewTypePicture);
}

} // namespace gui::resNewAlgo
