#pragma once
// The reference-plane windows' fixture: the fake engine as the session's,
// its vendor list kept by the test (deleting one through the engine takes it
// out), an engineering window for the training flags, and a recording
// preference window seam.

#include "GuiTest.h"
#include "LaterWindowFakes.h"

#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/links/Seam.h"

#include <QStringList>

#include <memory>

namespace guitest
{

class RefPlaneTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The stored status the engine answers.
    void ScriptStatus(int refFromPad, int enabled, int forced, const QString& chosen);
    // The next box is answered with the button of this caption.
    void AnswerBox(const char* caption);
    // The prompts of the boxes shown so far.
    QStringList BoxPrompts() const;
    // The text inputs of the calls of one method.
    QStringList TextInputs(const std::string& method, const char* name) const;

    QStringList vendors;
    QStringList dates;
    std::unique_ptr<gui::frmEngineer> engineer;
    LaterWindowsFake later;

private:
    gui::SeamInstallation engineerSeam_;
};

} // namespace guitest
