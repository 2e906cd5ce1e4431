/*
 * Answers calls from the machine I/O, the board requests and the barcode reader by handing them to
 * free functions of the older results, inspection and machine code. The only state held is a
 * reference to the last board's result, so that object must outlive the one that refers to it. The
 * steps that do more than forward are the fiducial switch, which claims the scan context first,
 * and the barcode calls, which cope with a missing I/O device.
 */
#include "engine/program/results/ResultsForMachine.h"

#include "engine/board/legacy/editor/EditorState.h"

#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/machineio/awa/AWAHelper.h"
#include "engine/machineio/devices/BaseMachineIO.h"
#include "engine/machineio/opto22/Opto22Functions.h"
#include "engine/machineio/plc/MachineIOTables.h"
#include "engine/machineio/plc/SignalValues.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/results/gem/GemBoardReport.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/barcodes/PanelTallies.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/endofboard/EndOfBoard.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/repeatability/RrStudy.h"

int BoardResultsForOpto22::BadItems()
{
    return get_bad_count();
}

void BoardResultsForOpto22::SendGemBoardResults()
{
    send_gem_board_results();
}

void BoardResultsForOpto22::DumpResultsData()
{
    dump_results_data();
}

std::optional<int> BoardCountForMachine::BoardCount()
{
    return get_board_count();
}

void BoardCountForMachine::SetResultsWritingMode(int mode)
{
    set_results_logging(mode);
}

void BoardRequestsForEngine::InspectAllLists(InspectAllResults& lists)
{
    get_inspect_all_results(lastBoard_, lists);
}

std::optional<bool> BoardRequestsForEngine::OffsetReportUnitRun()
{
    return inspection_unit_link().IsInspectionUnitActive();
}

void BoardRequestsForEngine::RunRRTest(int iterations)
{
    run_rr_test(iterations);
}

void BoardRequestsForEngine::RRStudyFromFiles(const std::string& scriptFile)
{
    rr_study_from_files(scriptFile);
}

void BoardRequestsForEngine::SetDatabaseEditor(bool on)
{
    set_in_database_editor(on);
}

void BoardRequestsForEngine::SetFiducialLocation(bool on)
{
    // The claim is a named local so that it lasts to the end of the function; an unnamed temporary
    // would be gone before the flag is written.
    const ScanThreadClaim claim(scan_context());
    scan_context().fiducials.settings.fiducialsNeeded = on ? 1 : 0;
}

void BoardRequestsForEngine::SetResultsDump(bool on)
{
    set_results_dump(on);
}

bool MachineForResults::AutoRunInputOn()
{
    return opto_runningonauto() != 0;
}

std::optional<bool> BarcodeMachineForReader::WaitingForGoodBarcode()
{
    CBaseMachineIO* io = engine_machine_io();
    // With no device the answer is empty, which the caller can tell apart from a plain "not
    // waiting".
    if (io == nullptr)
        return std::nullopt;
    const int value = io->GetOutput(plc::outWaitingForGoodBC);
    if (value != 0 && value != 1)
        return std::nullopt; // the link to the PLC is not up
    // Compares with the level that stands for true instead of testing for non-zero, so the answer
    // follows the output's polarity: if OutputValue(true) were 0, a reading of 0 would give true
    // and 1 would give false.
    return value == static_cast<int>(plc::OutputValue(true));
}

bool BarcodeMachineForReader::PulseOutput(int output, int milliseconds)
{
    CBaseMachineIO* io = engine_machine_io();
    // A missing device gives false, the same value as a false from the device itself.
    return io != nullptr && io->PulseOutput(output, milliseconds);
}

bool BarcodeMachineForReader::ScheduleAWAMove(const std::string& barcode, int rail)
{
    // The leading :: picks the free function; without it the name would find this method, which
    // would call itself without end.
    return ::ScheduleAWAMove(barcode, rail);
}

bool BarcodeMachineForReader::InitialiseBarcodeTriggeredAWA()
{
    return ::InitialiseBarcodeTriggeredAWA();
}

bool MachineForResults::BoardInspectedNormally()
{
    return board_inspected_normally();
}

void ViewCountForMachine::NoteViewInspected()
{
    note_view_inspected();
}
