/*
 * Hosts one rotation block on a panel and passes its own load and unload on to it. Calibrate needs
 * only ordered ranges here; Validate adds a further rule.
 */
#include "gui/setup/rotation/frmPref090Calibration.h"

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"

namespace gui
{

namespace
{

bool ValidateRange(const RotationReports& reports)
{
    // The 90-degree range is tested for its own order only: 1-3, 2-4 and 5-7 pass, because 3 is
    // below 5.
    return RangesOrdered(reports) && ZeroBeforeOneEighty(reports);
}

} // namespace

frmPref090Calibration::frmPref090Calibration(PreferencePageHost& host)
    : PreferencePage("frmPref090Calibration", host, kCalibrationPageOffsetTwips),
      sspnlPAS(
          PlaceNamed(new Panel3D("sspnlPAS", this), "sspnlPAS", 0, 0, kWidthTwips, kHeightTwips)),
      rotation(*this, sspnlPAS, 120, 120, "fraSetup", {RangesOrdered, ValidateRange})
{
}

void frmPref090Calibration::Page_Load()
{
    rotation.SetCaptions(TextOrEmpty(4218));
    rotation.InitialiseRotationTab();
}

void frmPref090Calibration::Page_Unload()
{
    rotation.Release();
}

} // namespace gui
