/*
 * Passes each request of the package code on to the engine's control object, bridges, console or
 * database map. It keeps no state of its own, so each call stands alone.
 */
#include "engine/results/packages/PackageServices.h"

#include "engine/board/legacy/cad/DatabaseMap.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/ControlBridges.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/log/Console.h"

bool EnginePackageServices::StopRequested()
{
    CControl* control = TheControl();
    // The zero wait makes this a poll. Without a control object, or with any outcome but Stopped,
    // the answer is false.
    return control != nullptr &&
           control->WaitForStopOrKill(false, 0) == static_cast<int>(CControl::WaitOutcome::Stopped);
}

void EnginePackageServices::Progress(int current, int total)
{
    post_progress(current, total);
}

int EnginePackageServices::Ask(const std::string& text, int type, int style)
{
    return ask_operator(text, type, style, CEngineMessagePipe::kNoIcon);
}

void EnginePackageServices::Console(const std::string& line)
{
    // Printed through "%s" so that a percent sign in a file name is not taken as a format.
    ConsolePrintf("%s", line.c_str());
}

void EnginePackageServices::FindBoardDatabase(const std::string& board, std::string& path)
{
    find_board_database(board, path);
}

void EnginePackageServices::CopyDatabaseTypes(const std::string& source, const std::string& target)
{
    // The bridge takes the target before the source, the reverse of this method's own order.
    extract_board_database(0, target, source);
}
