/*
 * Gives the device editor its texts in the current language: the font first, then one TextStep for
 * each title, caption or tooltip, and last the icon of the cmdMRU button.
 */
#include "gui/deviceeditor/window/resDeviceEditor.h"

#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QPushButton>
#include <QToolButton>

namespace gui::resDeviceEditor
{

namespace
{

constexpr int kMruButtonPicture = 76;

} // namespace

// The form's controls must exist before this call, because the steps use their pointers directly.
// languageOffset goes only into the trace; the texts are looked up by number alone.
void Resources_frmDeviceEditor(frmDeviceEditor& form, int languageOffset)
{
    TraceScope trace("resDeviceEditor::Resources_frmDeviceEditor", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    LocaliseMod::SetLocalisedFormFont(form);
    TextStep(541, [&](const QString& t) { form.setWindowTitle(t); });
    TextStep(555, [&](const QString& t) { form.cmdMRU->setToolTip(t); });
    TextStep(556, [&](const QString& t) { form.cboDeviceType->setToolTip(t); });
    TextStep(548, [&](const QString& t) { form.cmdRemoveAlternate->setText(t); });
    TextStep(549, [&](const QString& t) { form.cmdRemoveAlternate->setToolTip(t); });
    TextStep(546, [&](const QString& t) { form.cmdAddSecondary->setText(t); });
    TextStep(547, [&](const QString& t) { form.cmdAddSecondary->setToolTip(t); });
    TextStep(983, [&](const QString& t) { form.cmdAddAndedRefDes->setText(t); });
    TextStep(984, [&](const QString& t) { form.cmdAddAndedRefDes->setToolTip(t); });
    // String 1267 serves as both caption and tooltip here, while the other three captioned buttons
    // have a number for each.
    TextStep(1267, [&](const QString& t) { form.cmdAddAndedDevType->setText(t); });
    TextStep(1267, [&](const QString& t) { form.cmdAddAndedDevType->setToolTip(t); });
    // Without a picture the button keeps the icon it has.
    if (const auto picture = ProgramPicture(kMruButtonPicture))
        form.cmdMRU->setIcon(*picture);
}

} // namespace gui::resDeviceEditor
