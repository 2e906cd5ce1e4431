// The one handler of every tool click of the engineering window.

#include "gui/engineer/commands/CommandSteps.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/trace/TraceScope.h"

#include <array>

namespace gui
{

namespace
{

using Table = const std::vector<ToolCommand>& (*)();
// The tables are held as function addresses, so no table is built during start-up: each one comes
// into being when a search first calls its function.
constexpr std::array<Table, 6> kTables = {&PanelCommands,    &ViewCommands,     &BoardCommands,
                                          &LocationCommands, &TrainingCommands, &FiducialCommands};

} // namespace

// Compares the id with each row in the order of kTables and returns the first match, so an id
// listed twice answers with its earlier row.
const ToolCommand* FindToolCommand(const QString& id)
{
    for (Table table : kTables)
        for (const ToolCommand& command : table())
            if (id == QLatin1String(command.id))
                return &command;
    return nullptr;
}

QStringList PendingToolIds()
{
    QStringList ids;
    for (Table table : kTables)
        for (const ToolCommand& command : table())
            if (!command.run)
                ids << QString::fromLatin1(command.id);
    return ids;
}

// The display's own pop-up commands are asked before the tables, so an id they claim does not
// reach a row here. An id found nowhere ends quietly, while a row without an action leaves a
// trace.
void frmEngineer::SSActiveToolBars1_ToolClick(const Tool& tool)
{
    const QString id = tool.Id();
    TraceScope trace("frmEngineer::SSActiveToolBars1_ToolClick", Procedure::Sub,
                     "Entering with parameters (%)", id);
    // The entry is traced before this test, so a click ignored under the flag still shows in the
    // trace.
    if (ignoreToolClick)
        return trace.Exit();
    // The fiducial and SOIC entries of the display's pop-ups are the
    // display's own commands.
    if (DisplayPopupCommand(id))
        return;
    const ToolCommand* command = FindToolCommand(id);
    if (!command)
        return;
    if (command->run)
        command->run(*this);
    else
        CommandSteps::TracePending(id, command->pendingWindow);
}

} // namespace gui
