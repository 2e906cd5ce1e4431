#pragma once
// The PI test wizard: a check-list for the 180-degree offset test. It leads
// the engineer through eleven steps, one button at a time on a strip that
// shows one button; each finished step gets a tick and the pointer moves to
// the next row. It does none of the work itself: no engine call, no file
// read or written (the CAD file chosen at row 3 is not loaded), no result
// kept. Its state is the strip's position alone; closing discards it.

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/ScrollContainer.h"
#include "gui/runtime/forms/Form.h"

#include <QLabel>
#include <QPushButton>

#include <array>

namespace gui
{

class PiTest final : public Form
{
public:
    PiTest();

    static constexpr int kRows = 11;
    // Each button of the strip is this wide, and the strip shows one.
    static constexpr int kButtonPitch = 1200;

    Panel3D* SSPanel1;
    QLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    Panel3D* pnlSteps;
    // Element n - 1 is row n (the design's indexes 1 to 11).
    std::array<QLabel*, kRows> LblWizardSteps{};
    std::array<QLabel*, kRows> Pointer{};
    std::array<QLabel*, kRows> Image1{};
    ScrollContainer* SSScroll1;
    QPushButton* cmdBegin;
    QPushButton* cmdInspectFirst;
    QPushButton* cmdNext1;
    QPushButton* cmdLoadCad;
    QPushButton* cmdRunTest;
    QPushButton* cmdNext3;
    QPushButton* cmdInspectThird;
    QPushButton* cmdNext4;
    QPushButton* cmdNext5;
    QPushButton* cmdInspectFourth;
    QPushButton* cmdRunTest2;
    QPushButton* cmdCancel;

    // The other step buttons finish their rows through the common step
    // action, traced under their own click's name.
    void cmdBegin_Click();
    void cmdLoadCad_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;

private:
    // Hides row n's pointer, shows the next row's (none after the last) and
    // row n's tick, and moves the strip to the next button.
    void FinishRow(int row, int nextOffset);
    void FinishStep(const char* procedure, int row, int nextOffset);
    QLabel& PointerOf(int row) const { return *Pointer[row - 1]; }
    QLabel& TickOf(int row) const { return *Image1[row - 1]; }
    void CheckForFiles();
};

} // namespace gui
