#pragma once
// The console output window: the engine's messages while no main window
// shows them, in its list lbConsoleOutput.

#include "gui/runtime/forms/Form.h"
#include "gui/startup/windows/ConsoleList.h"

namespace gui
{

class frmConsoleOutput final : public Form
{
public:
    frmConsoleOutput();

    ConsoleList* lbConsoleOutput;

    // Copies the source's first lines (at most 50) into the destination,
    // when the source has any, and makes the engine write its messages into
    // the destination.
    void Prime(ConsoleList& source, ConsoleList& destination);
    // Whether the list the engine writes into is this window's own.
    bool WritesToOwnList() const { return ownListCurrent_; }

protected:
    void Form_Load() override;

private:
    bool ownListCurrent_ = false;
};

} // namespace gui
