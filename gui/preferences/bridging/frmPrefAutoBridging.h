#pragma once
// The automatic bridging page: whether the engine bridges automatically when
// it loads a placement file, and the QFP and BGA rules it applies. The four
// values come from the engine's bridging configuration when the page is
// loaded and all go back when it is left; Defaults puts the built-in rules
// into the controls.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmPrefAutoBridging final : public PreferencePage
{
public:
    static constexpr int kDefaultRatio = 250;
    static constexpr int kDefaultLongSide = 3175;
    static constexpr int kDefaultBgaSize = 750;

    explicit frmPrefAutoBridging(PreferencePageHost& host);

    QGroupBox* Frame1;
    CheckBox* SSCheck1;
    QLabel* Label6;
    QLabel* Label1;
    NumericBox* numMaxLongToShortBy100;
    QLabel* Label5;
    QLabel* Label2;
    NumericBox* numMaxLongSideMicrons;
    QLabel* Label4;
    QLabel* Label3;
    NumericBox* numMaxBGASizeMicrons;
    QPushButton* Defaults;

    bool autoBridgeActive = false;

    void InitialiseAutoBridgingTab(bool useDefaults);
    void EndAutoBridgingTab();

protected:
    void Page_Load() override;
    void Page_Unload() override { EndAutoBridgingTab(); }

private:
    // The box of a rule's tag; null for any other tag.
    NumericBox* BoxOf(const QString& tag) const;
};

} // namespace gui
