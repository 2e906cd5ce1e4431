#pragma once
// The fiducial editor on the fake engine, which keeps a fiducial object of
// its own: one to four alternatives of twenty parameters, the current one,
// the current fiducial and the score the next inspection gives. The window
// is unloaded after each test.

#include "../engineer/EngineerFixture.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/training/fiducial/frmFidEditor.h"

#include <array>
#include <vector>

namespace guitest
{

class FidEditorTest : public GuiTest
{
protected:
    using Parameters = std::array<std::int32_t, 20>;

    void SetUp() override;
    void TearDown() override;

    // The window opened as the engineering window's command does.
    void OpenWindow() { window = &gui::FormInstance<gui::frmFidEditor>(); }
    // Answers the next box of the shared message box with this button.
    void AnswerBox(const char* caption);
    // The parameters of each SetFiducialParameters call, in order.
    std::vector<Parameters> Saved() const;
    // Alternative n's parameters: distinct values per alternative, type 1.
    static Parameters Sample(int n);

    std::vector<Parameters> alternatives{Sample(0)};
    int current = 0;
    int fiducial = 1;
    int score = 500;
    gui::frmFidEditor* window = nullptr;
};

} // namespace guitest
