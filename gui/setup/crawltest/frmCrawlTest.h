#pragma once
// The saved-image crawl test: the image set selected in the engineering
// window's list is inspected again and again by the engine, shifted by one
// pixel per step horizontally and/or vertically and turned by a fixed angle
// at every step; the engine reports each step on its console, which from
// then on shows in the engineering window. The window waits for nothing and
// stays open: Go may be pressed again.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace gui
{

class frmCrawlTest final : public Form
{
public:
    static constexpr int kMinimumIterations = 11;
    static constexpr int kMaximumIterations = 99;

    frmCrawlTest();

    Panel3D* pnlCrawlTest;
    // The frame without caption that holds the controls.
    QGroupBox* frmSavedCrawlTest;
    CheckBox* chkHorizontalShift;
    CheckBox* chkVerticalShift;
    QLabel* lblIteriations;
    NumericBox* numIterations;
    QLabel* lblSeconds;
    NumericBox* numSeconds;
    QLabel* lblShiftInDegrees;
    NumericBox* numShiftInDegrees;
    QPushButton* cmdCrawlGo;

    void cmdCrawlGo_Click();

protected:
    void Form_Load() override;
};

} // namespace gui
