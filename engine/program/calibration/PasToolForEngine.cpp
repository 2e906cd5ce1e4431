/*
 * Lends the scan calibration tool the engine's operations: busy events, inspections, the
 * repeatability study, the last report's name and messages to the operator. Most methods pass
 * straight on to an engine function. The two scan methods at the end share one tool, so they also
 * share whatever state it keeps.
 */
#include "engine/program/calibration/PasToolForEngine.h"

#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/inspection/legacy/board/BoardEntry.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/UnitBridges.h"
#include "engine/inspection/unit/engineunit/DefaultBoard.h"
#include "engine/machineio/status/MachineBusyState.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/module/ResultsModule.h"
#include "engine/results/repeatability/RrStudy.h"

#include <filesystem>

namespace
{

// kyvMsgInformation.
constexpr int kStyleInformation = 0;

void NotAvailable(const char* what)
{
    LogMessage("PasCalibrationTool", "general", LOG_LEVEL_GENERAL, LOG_NEITHER, "%s: not available",
               what);
}

} // namespace

bool PasToolForEngine::EngineReady()
{
    return TheGlobalInfo() != nullptr;
}

std::optional<std::string> PasToolForEngine::LastReportPath()
{
    // The cast turns a negative line number into a huge index, so the single size test below
    // catches both ends of the range.
    const auto line = static_cast<std::size_t>(get_conveyor_line());
    std::string name = older_results_module().With(
        [line](kyv::results::ResultsModuleState& s) {
            // Both branches yield a string by value, so the name stays usable after the lambda has
            // returned.
            return line < s.numbering.lastReports.size() ? s.numbering.lastReports[line].name : "";
        });
    // An empty name stands for two cases, a line with no entry in the list and an entry not yet
    // named.
    if (name.empty())
    {
        NotAvailable("the last written report file");
        return std::nullopt;
    }
    return name;
}

void PasToolForEngine::BusyEvent(int event)
{
    CGlobalInfo* info = TheGlobalInfo();
    if (info == nullptr)
        return;
    // Both rails get the event, whichever line is in use; a rail without a busy state is skipped.
    for (int rail : {1, 2})
        if (MachineBusyState* busy = info->GetBusyState(rail))
            busy->HandleEvent(event);
}

void PasToolForEngine::SetPasPlanMode(bool on)
{
    set_pas_plan_mode(on ? 1 : 0);
}

bool PasToolForEngine::RunRepeatabilityStudy()
{
    run_rr_test(1);
    // True says that the study was started and came back, not how it turned out.
    return true;
}

bool PasToolForEngine::InspectionAborted()
{
    return scan_context().scan.aborted.load() != 0;
}

bool PasToolForEngine::InspectBoardNow()
{
    insp_pcb_immediate();
    return true;
}

void PasToolForEngine::SetWaitingForBoard()
{
    set_machine_status(WAITING_FOR_BOARD);
}

void PasToolForEngine::ReloadDefaultBoard()
{
    LoadDefaultBoard();
}

void PasToolForEngine::TellOperator(const std::string& text, bool critical)
{
    // Without a message pipe the text is dropped, and the operator's reply is not passed back to
    // the tool.
    if (CEngineMessagePipe* pipe = TheMessagePipe())
        pipe->Ask(text, CEngineMessagePipe::kTypeOK,
                  critical ? CEngineMessagePipe::kStyleCritical : kStyleInformation,
                  CEngineMessagePipe::kNoIcon);
}

void PasToolForEngine::Console(const std::string& text)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format directive.
    ConsolePrintf("%s", text.c_str());
}

CalibrationTool& engine_pas_calibration_tool()
{
    // The services are built first and therefore destroyed after the tool that was given them. The
    // current folder is read once, on the first call; changing directory later does not change the
    // folder handed to the tool.
    static PasToolForEngine services;
    static PasCalibrationTool tool(services, std::filesystem::current_path());
    return tool;
}

bool ScanCalibrationForEngine::Calibrate()
{
    return engine_pas_calibration_tool().Calibrate();
}

bool ScanCalibrationForEngine::Validate()
{
    return engine_pas_calibration_tool().Validate();
}
