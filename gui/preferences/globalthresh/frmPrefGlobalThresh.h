#pragma once
// The 2-D global thresholds page: the upper and lower area limits (entered in
// percent, exchanged with the engine in tenths of a percent), the pad and
// paste thresholds and the X and Y offset limits (micrometres), each sent on
// Apply only when its row is ticked (-1 leaves the engine's value), with
// "Leave Local Settings" sparing the device types that hold values of their
// own. Read from the engine at load; leaving the page writes nothing.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace gui
{

class frmPrefGlobalThresh final : public PreferencePage
{
public:
    // The page sits lower under the title panel than most pages.
    static constexpr QPoint kOffsetTwips{75, 125};
    // The boxes of numbox2dThreshold by index.
    enum Box
    {
        kUpperArea = 0,
        kLowerArea = 1,
        kPad = 2,
        kPaste = 3,
        kYOffset = 4,
        kXOffset = 5,
    };
    static constexpr int kRows = 6;

    explicit frmPrefGlobalThresh(PreferencePageHost& host);

    Panel3D* pnlGlobalThesh;
    QGroupBox* fra2DThresholds;
    std::array<NumericBox*, kRows> numbox2dThreshold{};
    std::array<QLabel*, kRows> Lbl2dThres{};
    CheckBox* chk2DUpperAreaThresh;
    CheckBox* chk2DlowerAreaThresh;
    CheckBox* chk2DPadThresh;
    CheckBox* chk2DPasteThresh;
    CheckBox* chk2DVerticalThresh;
    CheckBox* chk2DHorizontalThresh;
    CheckBox* opt2DLeaveLocalSettings;
    QPushButton* cmdReset2DThres;

    // What Apply sends: the ticked rows' values, -1 for the others.
    PreferencesClient::GlobalThresholds ThresholdsToSend() const;

protected:
    void Page_Load() override;

private:
    void SetCaptions();
    void Initialise2DGlobalThresholdsTab();
    void cmdReset2DThres_Click();
    // The engine value of a row: its box's value times scale when its box is
    // ticked, else -1.
    int test2DThreshold(const CheckBox& selected, Box box, int scale) const;
};

} // namespace gui
