/*
 * Clicks the first visible button whose caption contains the given text, so a short text must not
 * also occur in an earlier button's caption.
 */
#include "BoxButtons.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace guitest
{

void PressBoxButton(gui::Form& box, const char* caption)
{
    // Entries can be null, hence the check before use.
    for (QPushButton* button : static_cast<gui::frmMessageBox&>(box).cmdButton)
        if (button && !button->isHidden() &&
            button->text().remove(u'&').contains(QLatin1String(caption)))
        {
            button->click();
            return;
        }
    ADD_FAILURE() << "no button " << caption;
}

} // namespace guitest
