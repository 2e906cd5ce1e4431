/*
 * Sets the focus window's title, header, button and eight instruction lines, the instructions
 * taking consecutive string numbers so that step 0 uses 4083 and step 7 uses 4090.
 */
#include "gui/setup/focus/resFocus.h"

#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/setup/focus/frmFocus.h"

namespace gui::resFocus
{

void Resources_frmFocus(frmFocus& form)
{
    TextStep(305, [&form](const QString& t) { form.setWindowTitle(t); });
    TextStep(306, CaptionOf(form.lblFocusHeader));
    TextStep(531, CaptionOf(form.CmdEndRW84Focus));
    // Strings 4083 to 4090: one step each.
    for (int step = 0; step < frmFocus::kSteps; ++step)
        TextStep(4083 + step, CaptionOf(form.LblFocusInstructions[static_cast<std::size_t>(step)]));
}

} // namespace gui::resFocus
