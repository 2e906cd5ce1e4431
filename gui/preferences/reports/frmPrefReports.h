#pragma once
// The report page: absolute measurements in the engine's inspection reports
// on or off, and their unit (microns or mils), kept in the registry under
// KT-4\InspectionReports. Read when the page is loaded, written when it is
// left.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>

namespace gui
{

class frmPrefReports final : public PreferencePage
{
public:
    // The page sits closer to the title panel than most pages.
    static constexpr QPoint kOffsetTwips{50, 100};

    explicit frmPrefReports(PreferencePageHost& host);

    Panel3D* Panel;
    CheckBox* chkEnableAbsolute;
    QGroupBox* fraOptions;
    OptionButton* optMicrons;
    OptionButton* optMilliInches;

    static QString InspectionReportsKey();

    void SizePanel();
    void SetCaptions();
    void InitialiseReportsTab();
    void EndReportsTab();

protected:
    void Page_Load() override;
    void Page_Unload() override { EndReportsTab(); }

private:
    void chkEnableAbsolute_Click();
};

} // namespace gui
