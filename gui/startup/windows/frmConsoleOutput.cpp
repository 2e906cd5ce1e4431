/*
 * A window filled by one list that can take over the engine's console output. Prime works in
 * either direction and records whether the window's own list is now the target.
 */
#include "gui/startup/windows/frmConsoleOutput.h"

#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/startup/general/General.h"

namespace gui
{

namespace
{
constexpr int kLinesCopied = 50;
}

frmConsoleOutput::frmConsoleOutput()
    : Form("frmConsoleOutput"), lbConsoleOutput(new ConsoleList(this))
{
    lbConsoleOutput->setObjectName(QStringLiteral("lbConsoleOutput"));
    SizeTwips(*this, 6000, 3600);
    PlaceTwips(*lbConsoleOutput, 0, 0, 6000, 3600);
}

void frmConsoleOutput::Form_Load()
{
    TraceScope trace("frmConsoleOutput::Form_Load", Procedure::Sub);
    if (const auto caption = LoadText(3001))
        setWindowTitle(*caption);
}

void frmConsoleOutput::Prime(ConsoleList& source, ConsoleList& destination)
{
    TraceScope trace("frmConsoleOutput::Prime", Procedure::Sub);
    // An empty source leaves the destination's lines and selection alone, but the engine is still
    // redirected below.
    if (source.count() > 0)
    {
        const int copied = destination.Lines().CopyFirstLines(source.Lines(), kLinesCopied);
        // Selects the last copied line: 50 copied lines give row 49.
        destination.setCurrentRow(copied - 1);
    }
    ownListCurrent_ = &destination == lbConsoleOutput;
    General::SetConsoleList(&destination);
}

} // namespace gui
