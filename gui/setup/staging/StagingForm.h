#pragma once
// The board-staging window: a small always-on-top window at the top right
// of the screen that shows the PLC's staging signals and sends the staging
// output again, once per episode, when the PLC reports staging off while
// that output is on. The task chooser shows it when it unloads.

#include "gui/runtime/forms/Form.h"
#include "gui/runtime/services/Services.h"

#include <QLabel>

#include <array>
#include <memory>

namespace gui
{

class StagingForm final : public Form
{
public:
    static constexpr int kInputs = 16;
    // Positions in the engine's lists (from 0).
    static constexpr std::size_t kStagingOffInput = 15;
    static constexpr std::size_t kStagingOutput = 30;

    StagingForm();

    QLabel* Label1;
    QLabel* Label2;
    std::array<QLabel*, kInputs> Label3{};
    std::unique_ptr<GuiTimer> Timer1;

    void Timer1_Timer();
    // The output has been sent again during this staging-off episode.
    bool StagingToggled() const { return bStagingToggled_; }

protected:
    void Form_Load() override;

private:
    void Poll();

    bool bStagingToggled_ = false;
};

} // namespace gui
