/*
 * Sets the font and the localised texts of the device types window, called from its Form_Load.
 * Each text is looked up by its number with the language offset and handed to one control.
 */
#include "gui/deviceeditor/devicetypes/resDeviceTypes.h"

#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/LocaliseMod.h"

#include <QPushButton>

namespace gui::resDeviceTypes
{

void Resources_frmDeviceTypes(frmDeviceTypes& form, int languageOffset)
{
    TraceScope trace("resDeviceTypes::Resources_frmDeviceTypes", Procedure::Sub,
                     "Entering with parameters (%)", languageOffset);
    // A font that cannot be set does not keep the captions below from being set.
    SkipOnError([&form] { LocaliseMod::SetLocalisedFormFont(form); });
    TextStep(543, languageOffset, [&form](const QString& t) { form.setWindowTitle(t); });
    TextStep(546, languageOffset, CaptionOf(form.cmdSelect));
    TextStep(590, languageOffset, CaptionOf(form.pnlFoldersTitle));
    TextStep(591, languageOffset, CaptionOf(form.pnlTitle_2));
    // Panel 1 is the one the window's constructor adds; clicking a type later replaces this text.
    TextStep(57, languageOffset, [&form](const QString& t) { form.mainStatusBar->SetText(1, t); });
}

} // namespace gui::resDeviceTypes
