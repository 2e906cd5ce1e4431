/*
 * Lays out a title, a message and a Continue button; on load it sets their texts and lets one PLC
 * input choose both the message and the button's state. The click handler does not ask the PLC
 * again, so the button's enabled state is what guards the way to the width page.
 */
#include "gui/setup/staging/frmPrefMessage.h"

#include "gui/operator/general/DialogParts.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/conveyor/frmAutoWidthAdjust.h"

namespace gui
{

frmPrefMessage::frmPrefMessage(PreferencePageHost& host)
    : PreferencePage("frmPrefMessage", host),
      lblMessageTitle(DialogLabel(this, "lblMessageTitle", 120, 240, 5655, 375)),
      lblMessageText(DialogLabel(this, "lblMessageText", 120, 840, 5655, 1455)),
      cmdContinue(DialogButton(this, "cmdContinue", 2160, 2520, 1575, 495))
{
    lblMessageTitle->setAlignment(Qt::AlignCenter);
    QFont bold = lblMessageTitle->font();
    bold.setBold(true);
    bold.setPixelSize(PointsToPixels(12));
    lblMessageTitle->setFont(bold);
    lblMessageText->setAlignment(Qt::AlignCenter);
    lblMessageText->setWordWrap(true);
    connect(cmdContinue, &QPushButton::clicked, this,
            [this] { Guarded("cmdContinue_Click", [this] { cmdContinue_Click(); }); });
}

void frmPrefMessage::Page_Load()
{
    TraceScope trace("frmPrefMessage::Form_Load", Procedure::Sub);
    TextStep(1767, CaptionOf(lblMessageTitle));
    TextStep(1769, CaptionOf(cmdContinue));
    if (SetupClient().MachineIOInputStatus(QStringLiteral("Conveyor In Use")))
    {
        // With the conveyor in use the message is two texts on separate lines, and the disabled
        // button takes no clicks, so cmdContinue_Click is not reached from here.
        lblMessageText->setText(TextOrEmpty(1843) + QStringLiteral("\n") + TextOrEmpty(1622));
        cmdContinue->setEnabled(false);
    }
    else
    {
        lblMessageText->setText(TextOrEmpty(1768));
        cmdContinue->setEnabled(true);
    }
}

// The hand-over stays the last step: the host unloads this page during it, so code added after it
// must not use the page's members.
void frmPrefMessage::cmdContinue_Click()
{
    TraceScope trace("frmPrefMessage::cmdContinue_Click", Procedure::Sub);
    // The window unloads this page and shows the width page in its place.
    Host().SetSelectedItemInToolsMenu(QStringLiteral("AutoWidthAdjust"),
                                      new frmAutoWidthAdjust(Host()));
}

} // namespace gui
