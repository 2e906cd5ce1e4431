/*
 * Loads the absolute measurement switch and its unit from the page settings into a check box and
 * two options, and writes them back when the page is unloaded. The check box governs the options:
 * its handler enables or disables both. Both values are stored as text, the switch as 1 or 0 and
 * the unit as 1, 2 or 0 for none.
 */
#include "gui/preferences/reports/frmPrefReports.h"

#include "gui/preferences/window/PageSettings.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/Conversions.h"
#include "gui/startup/general/CRegistry.h"

#include <cmath>

namespace gui
{

namespace
{

const QString kReports = QStringLiteral("InspectionReports");
const QString kOn = QStringLiteral("AbsoluteMeasurements");
const QString kUnit = QStringLiteral("AbsoluteType");
constexpr int kMicrons = 1;
constexpr int kMils = 2;

} // namespace

frmPrefReports::frmPrefReports(PreferencePageHost& host)
    : PreferencePage("frmPrefReports", host, kOffsetTwips), Panel(new Panel3D("Panel", this)),
      chkEnableAbsolute(PlaceNamed(new CheckBox("chkEnableAbsolute", Panel), "chkEnableAbsolute",
                                   240, 360, 4095, 315)),
      fraOptions(PlaceNamed(new QGroupBox(Panel), "fraOptions", 240, 840, 4095, 1215)),
      optMicrons(PlaceNamed(new OptionButton("optMicrons_0", fraOptions), "optMicrons_0", 240, 360,
                            3495, 285)),
      optMilliInches(PlaceNamed(new OptionButton("optMilliInches", fraOptions), "optMilliInches",
                                240, 720, 3495, 285))
{
    // The unit names are fixed here, while SetCaptions fetches the other two texts by number.
    optMicrons->setText(QStringLiteral("Microns"));
    optMilliInches->setText(QStringLiteral("Milli-Inch (Mils)"));
    chkEnableAbsolute->OnValueSet(
        [this] { Guarded("chkEnableAbsolute_Click", [this] { chkEnableAbsolute_Click(); }); });
}

QString frmPrefReports::InspectionReportsKey()
{
    return MachineSettingsKey(kReports);
}

void frmPrefReports::Page_Load()
{
    SizePanel();
    SetCaptions();
    InitialiseReportsTab();
}

void frmPrefReports::SizePanel()
{
    gui::PlaceTwips(*Panel, 0, 0, 5895, 3525);
}

void frmPrefReports::SetCaptions()
{
    TextStep(4065, CaptionOf(chkEnableAbsolute));
    TextStep(4066, CaptionOf(fraOptions));
}

// Only the exact text 1 counts as on, so the default False and a stored 0 both lead to the
// unchecked state.
void frmPrefReports::InitialiseReportsTab()
{
    if (ReadPageSetting(kReports, kOn, QStringLiteral("False")) != QLatin1String("1"))
    {
        chkEnableAbsolute->SetValue(CheckBox::Unchecked);
        // Called directly so that the options end up disabled whether or not the assignment above
        // raised the handler.
        chkEnableAbsolute_Click();
        return;
    }
    chkEnableAbsolute->SetValue(CheckBox::Checked);
    // A unit that is no number, or none that fits 16 bits, chooses neither.
    const std::optional<double> number =
        NumberFromText(ReadPageSetting(kReports, kUnit, QStringLiteral("16")));
    // A stored 2 selects mils; a missing unit is read as 16 and selects neither option. The range
    // test comes before CInt so that a value such as 40000 becomes 0 and is not converted.
    const int unit = number && std::fabs(*number) < 32767.5 ? CInt(*number) : 0;
    if (unit == kMicrons)
        optMicrons->SetValue(true);
    else if (unit == kMils)
        optMilliInches->SetValue(true);
}

void frmPrefReports::chkEnableAbsolute_Click()
{
    const bool on = chkEnableAbsolute->Value() == CheckBox::Checked;
    optMicrons->setEnabled(on);
    optMilliInches->setEnabled(on);
}

// The unit is written as 0 when the switch is off, so the earlier choice is not kept: mils
// switched on gives 1 and 2, and switching off gives 0 and 0.
void frmPrefReports::EndReportsTab()
{
    const int on = chkEnableAbsolute->Value() == CheckBox::Checked ? 1 : 0;
    int unit = 0;
    if (on == 1)
        unit = optMicrons->isChecked() ? kMicrons : optMilliInches->isChecked() ? kMils : 0;
    WritePageSetting(kReports, kOn, QString::number(on), REG_SZ);
    WritePageSetting(kReports, kUnit, QString::number(unit), REG_SZ);
}

} // namespace gui
