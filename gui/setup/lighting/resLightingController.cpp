/*
 * Gives the lighting controller window its texts by pairing string table numbers with setters for
 * its title, captions and tool tips. The single function runs straight through and keeps no state
 * of its own. It reads the control pointers out of the form as it goes, so the form's controls
 * must have been created before the call.
 */
#include "gui/setup/lighting/resLightingController.h"

#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/setup/lighting/IntensityGrid.h"
#include "gui/setup/lighting/frmLightingController.h"

namespace gui::resLightingController
{

void Resources_frmLightingController(frmLightingController& form)
{
    TextStep(1542, [&form](const QString& t) { form.setWindowTitle(t); });
    TextStep(1655, CaptionOf(form.lblCalibratedMeans));
    TextStep(1651, CaptionOf(form.lblApplication));
    TextStep(1840, CaptionOf(form.lblLightingController));
    TextStep(1841, CaptionOf(form.lblHardwareVersion));
    TextStep(1842, CaptionOf(form.lblFirmwareVersion));
    TextStep(1244, CaptionOf(form.cmdSubMode));
    TextStep(9, CaptionOf(form.cmdNextView));
    TextStep(6, CaptionOf(form.cmdPreviousView));
    TextStep(333, CaptionOf(form.cmdLog));
    TextStep(1649, CaptionOf(form.cmdSetLocation));
    TextStep(1638, CaptionOf(form.cmdAutoCalibration));
    TextStep(4063, CaptionOf(form.cmdCalibrateOnLocation));
    TextStep(1638, CaptionOf(form.frmAutoCalibration));
    TextStep(4064, CaptionOf(form.frmLighting));
    TextStep(1575, CaptionOf(form.cmdUndo));
    TextStep(1575, ToolTipOf(form.cmdUndo));
    // Rings 0 to 2 keep their design captions; 3 to 6 take the table's.
    for (std::size_t i = 0; i < 3; ++i)
        TextStep(1547 + static_cast<int>(i), ToolTipOf(form.chkLightingRings[i]));
    // Four entries for rings 3 to 6, read at index i - 3. Ring 4 therefore takes caption 1531 and,
    // from the run starting at 1547, tool tip 1551. A higher ring count needs more entries here,
    // or the index runs past the end.
    constexpr std::array<int, 4> kCaptions{1077, 1531, 1076, 1532};
    for (std::size_t i = 3; i < frmLightingController::kRings; ++i)
    {
        TextStep(kCaptions[i - 3], CaptionOf(form.chkLightingRings[i]));
        TextStep(1547 + static_cast<int>(i), ToolTipOf(form.chkLightingRings[i]));
    }
    // One number per ring in sequence: ring 0 gets 1534 and ring 6 gets 1540.
    for (std::size_t i = 0; i < frmLightingController::kRings; ++i)
        TextStep(1534 + static_cast<int>(i), ToolTipOf(form.ucLightingRings[i]));
    for (QLabel* label : {form.lblMean, form.lblSigma, form.lblRange})
    {
        // The number is picked by comparing pointers, and the same text then serves as caption and
        // tool tip.
        const int id = label == form.lblMean ? 1140 : label == form.lblSigma ? 1141 : 1142;
        TextStep(id, CaptionOf(label));
        TextStep(id, ToolTipOf(label));
    }
    TextStep(1578, CaptionOf(form.lblMilliAmps));
    TextStep(1579, ToolTipOf(form.lblMilliAmps));
    TextStep(1580, CaptionOf(form.lblTargets));
    TextStep(1581, ToolTipOf(form.lblTargets));
}

} // namespace gui::resLightingController
