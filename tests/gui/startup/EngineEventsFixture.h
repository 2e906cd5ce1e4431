#pragma once
// The hidden engine window connected to the fake engine, with the operator
// and engineer windows as recording fakes, for the tests of what the
// engine's events and the shared procedures do.

#include "GuiTest.h"
#include "MainWindowFake.h"

#include "gui/runtime/links/Seam.h"

#include <QStringList>

#include <memory>

namespace gui
{
class frmTheKT4;
}

namespace guitest
{

class EngineEvents : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the operator (1) or engineer (2) window as the main window.
    void MainWindow(int mode);
    // The engine's error names, in the order of their codes.
    void ScriptErrorNames(const QStringList& names);
    // The calls made since the last ClearCalls, each written
    // "IKT4::SetInspectionMode(0,2)" with its inputs (numbers, texts, true
    // and false); the tracing calls are left out.
    QStringList CallsMade() const;
    // Delivers the events sent so far.
    static void Deliver() { ProcessEvents(); }

    gui::frmTheKT4* kt4 = nullptr;
    MainWindowFake operatorWindow{"frmOperator"};
    MainWindowFake engineerWindow{"frmEngineer"};

private:
    gui::SeamInstallation operatorInstalled_;
    gui::SeamInstallation engineerInstalled_;
};

// The engine's own error names.
QStringList EngineErrorNames();

} // namespace guitest
