#pragma once
// The 2-D paste options page: how the paste inspection measures areas (the
// paste mode flag's bits 128 and 64), global bridging and the brightness
// deltas, read from the engine at load and written for the whole library
// only on Apply after a question. Leaving the page writes nothing.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QPushButton>

namespace gui
{

class frmPref2DOptions final : public PreferencePage
{
public:
    static constexpr int kBoundaryTrackerArea = 128;
    static constexpr int kJoinDisjointedRegions = 64;

    explicit frmPref2DOptions(PreferencePageHost& host);

    Panel3D* pnl2DOptions;
    QGroupBox* frmGlobalOptions2D;
    CheckBox* chkMode128;
    CheckBox* chkMode64;
    CheckBox* chkBridging;
    CheckBox* chkWantDeltas;
    QPushButton* cmdReset2DOpt;

    // The paste mode flag the two mode boxes give: 128 + 64, every other
    // bit 0.
    int PasteModeFlag() const;

protected:
    void Page_Load() override;

private:
    void SetCaptions();
    void Initialise2DPasteInpection();
    void GetDeltas();
    void cmdReset2DOpt_Click();
};

} // namespace gui
