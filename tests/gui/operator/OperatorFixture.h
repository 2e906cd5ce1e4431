#pragma once
// The operator screen over the fake engine: the hidden engine window
// started, the operator screen loaded as the working window, the settings
// store in the test's folder, and scripts for the engine's answers of an
// action-on-failure stop (the fail list, each deposit's results, the limits
// of its device type).

#include "GuiTest.h"

#include "gui/runtime/settings/SettingsStore.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace gui
{
class frmOperator;
class frmTheKT4;
} // namespace gui

namespace guitest
{

struct Deposit
{
    QString location;
    QString error;         // the fail list's error text
    QString type = "pa_1"; // its device type
    int height = 0;
    int area = 0;
    int volume = 0;
};

class OperatorFixture : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the operator screen (the engine has reported waiting for board).
    gui::frmOperator& OpenScreen();
    // The fail list and each deposit's results; the limits of every type
    // under the English property names, or none.
    void ScriptFailures(const std::vector<Deposit>& deposits, bool limits = true);
    // The fourteen counts of the next inspection, with its failed deposits.
    void ScriptResults(int failed);
    // A state event, delivered.
    void State(int state, int cause = 0);
    // The fail list's entries.
    QStringList FailEntries() const;
    int CountOf(const std::string& method) const { return engine.CountOf(method); }

    gui::frmTheKT4* kt4 = nullptr;
    std::unique_ptr<gui::SettingsStore> settings;
};

// The limits every scripted type has: lower and upper height 50 and 250,
// area 60 and 160, volume 70 and 170, X and Y offsets -100 and 100.
inline constexpr int kLowerHeight = 50;

} // namespace guitest
