#pragma once
// The manual scale page: stretches or shrinks the machine's pixel-to-micron
// scales by hand, horizontally or vertically, in small, medium or large
// steps. Each step goes straight to the engine, which redraws the view; the
// page stores nothing. The camera page shows it after the scales backup.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QPushButton>

namespace gui
{

// The chosen direction (-1 expand, 1 contract, 0 the other axis); 0 and 0
// until an option is chosen, kept for the whole run of the program.
extern int scaleDirectionX;
extern int scaleDirectionY;

class frmPrefScales final : public PreferencePage
{
public:
    static constexpr int kSmallStep = 10;
    static constexpr int kMediumStep = 50;
    static constexpr int kLargeStep = 500;

    explicit frmPrefScales(PreferencePageHost& host);
    // The page loaded in the preference window; null when none is.
    static frmPrefScales* LoadedIn(QWidget& window);

    Panel3D* pnlScales;
    QGroupBox* frmScale;
    QPushButton* cmdScaleSmall;
    QPushButton* cmdScaleMedium;
    QPushButton* cmdScaleLarge;
    QGroupBox* Frame6;
    OptionButton* optVerticalExpand;
    OptionButton* optHorizontalExpand;
    OptionButton* optVerticalContract;
    OptionButton* optHorizontalContract;

protected:
    void Page_Load() override;

private:
    void Step(const char* procedure, int step);
    void Direction(const char* procedure, OptionButton& option, int x, int y);
};

} // namespace gui
