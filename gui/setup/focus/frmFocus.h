#pragma once
// The camera focus window: the steps of focusing the lens by hand while the
// engine refreshes the camera image in the display window (the pseudo-live
// display). While it is open the lasers are off, the lighting rings on and
// the XY table disabled. The camera page opens it modeless, as its owner.

#include "gui/runtime/forms/Form.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <array>

namespace gui
{

// The focus window's pseudo-live display runs; the preference window's load
// clears it.
extern bool focusLiveActive;

class frmFocus final : public Form
{
public:
    static constexpr int kSteps = 8;

    frmFocus();

    QGroupBox* fraRW84FocusInstructions;
    QLabel* lblFocusHeader;
    std::array<QLabel*, kSteps> LblFocusInstructions{};
    QPushButton* CmdEndRW84Focus;

    // Stops the display the window started (once) and enables the XY table
    // (every time).
    void EndFocus();
    void DisplayRW84FocusInstructions();
    void CmdEndRW84Focus_Click();

    // The pseudo-live display's request id; -1 when the engine refused it.
    int LiveRequestId() const { return liveRequestId_; }

protected:
    void Form_Load() override;
    void Form_Unload() override;

private:
    int liveRequestId_ = -1;
};

} // namespace gui
