/*
 * Lets board, inspection and control code ask the results module for values and services without
 * calling it directly. Most methods are one-line forwards to a free function, and the classes keep
 * no data of their own, so each answer is what the called function gives at that moment. The
 * remaining methods adapt something: they count store records, replace a failure status with an
 * empty optional, fit a large number into an int, or walk a chain of pointers that may be null.
 * Two of them reach their target through the global info object and do nothing to it when a link
 * in that chain is missing.
 */
#include "engine/program/results/ResultsForOlderCode.h"

#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/backgrounds/BackgroundPrograms.h"
#include "engine/inspection/legacy/barcodes/BarcodeLabels.h"
#include "engine/inspection/legacy/board/links/ScanFiducialsLink.h"
#include "engine/paste/intensity/IntensityCalibration.h"
#include "engine/paste/refplanes/FiducialGreyStatistics.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "engine/results/commands/CommandFile.h"

#include "engine/board/BoardElements.h"
#include "engine/frame/barcode/BaseBarcode.h"
#include "engine/frame/legacy/OlderFileLists.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/ResultsStore.h"
#include "engine/results/dualfiles/DualFiles.h"
#include "engine/results/events/EventActions.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/locations/OlderCodeDescription.h"
#include "engine/results/legacy/numbering/ReportNumbering.h"
#include "engine/results/legacy/views/ViewBoxBuffer.h"
#include "engine/results/reports/ReportEntries.h"

#include <algorithm>
#include <climits>

namespace
{

constexpr char kResultColour = 'M';

} // namespace

// Walks the committed records and counts those whose location has the given name. One match gives
// false, two or more give true, and a name that is not found gives false. Without a store the
// answer is a filled false, not an empty optional.
std::optional<bool> ResultsForBoardCode::HasDuplicateResult(const std::string& rowName)
{
    const ResultsStore* store = TheResultsStore();
    if (store == nullptr)
        return false;
    int named = 0;
    store->ForEachCommitted(
        [&](const ResultRecord& record)
        {
            // A record may have no location, so the null test must stand before the name is read.
            if (record.location != nullptr && record.location->name == rowName)
                ++named;
        });
    return named > 1;
}

// The parameters are unnamed because the answer depends on neither of them.
std::optional<char> ResultsForBoardCode::ResultColourCode(int /*row*/, int /*mode*/)
{
    return kResultColour;
}

std::optional<int> ResultsForBoardCode::ReportFileNumber()
{
    return get_rep_file_number();
}

std::optional<ReplayRun> ResultsForBoardCode::ReplayRunState()
{
    return ReplayRun{get_scale_index(), get_scale_name()};
}

std::optional<int> ResultsForBoardCode::MultiBarcodeMode()
{
    return get_multi_barcode_mode();
}

std::optional<int> ResultsForBoardCode::NoBarcodeOnBlockSkip()
{
    return get_no_barcode_on_block_skip();
}

std::optional<int> ResultsForBoardCode::MinPanel()
{
    return get_min_panel();
}

std::optional<int> ResultsForBoardCode::MaxPanel()
{
    return get_max_panel();
}

std::optional<int> ResultsForBoardCode::CurrentLineEntry()
{
    return get_current_line_entry();
}

std::optional<int> ResultsForBoardCode::BarcodeSlotForLine(int line, int position)
{
    return barcode_slot_for_line(line, position);
}

bool ResultsForBoardCode::InsertBarcode(int slot, int position, const std::string& text)
{
    CGlobalInfo* info = TheGlobalInfo();
    // The reader is looked up again at each call and may be absent; a missing global info or a
    // missing reader both end in false, with nothing inserted.
    CBaseBarcode* reader = info != nullptr ? info->GetBarcode() : nullptr;
    return reader != nullptr && reader->InsertBarcode(slot, position, text);
}

std::optional<int> ResultsForBoardCode::PlaceBarcodeData()
{
    return place_barcode_data();
}

std::optional<bool> ResultsForBoardCode::IsBoardLayoutWriterActive()
{
    // The :: is needed here and in SetXMLCadFile, where the free function has the method's own
    // name; without it the method would call itself.
    return ::IsBoardLayoutWriterActive();
}

std::optional<int> ResultsForBoardCode::FindBoardCadFile()
{
    find_board_cad_file();
    // A fixed value: it tells the caller that the search was run, not whether a file was found.
    return 0;
}

std::optional<int> ResultsForBoardCode::SetXMLCadFile(const std::string& boardFileName)
{
    return ::SetXMLCadFile(boardFileName);
}

void ResultsForBoardCode::SetReportBoardLayout(const std::string& cadName)
{
    report_set_board_layout(cadName);
}

int ResultsLaneForCadPair::CurrentLane()
{
    return get_conveyor_line();
}

// Reads the same function as ResultsForBoardCode::ReportFileNumber, so a change to the numbering
// reaches both links.
std::optional<int> ReportNumberForEngine::ReportFileNumber()
{
    return get_rep_file_number();
}

void FiducialRunForEngine::MultiPartBarcodeInit()
{
    one_d_multi_init();
}

std::optional<int> FiducialRunForEngine::HandleBlackWhiteFiles(int x1, int y1, int x2, int y2)
{
    constexpr int kRingPercent = 20;
    const int status = handle_black_white_files(x1, y1, x2, y2, kRingPercent, 0);
    // Only negative statuses count as "no answer": -1 becomes an empty optional, while 0 is
    // returned as a real value. Callers should test the optional itself before they look at the
    // number.
    if (status < 0)
        return std::nullopt;
    return status;
}

std::optional<int> FiducialRunForEngine::DiskSpaceAvailable()
{
    // Measured at the end of each board; before the first board ends nothing
    // was measured, and the first board would save no image: measured now.
    long long space = get_disk_space_available();
    // Zero or less is taken as "not measured", so a stored value of 0 also leads to a new
    // measurement here.
    if (space <= 0)
        space = free_disk_mb();
    // Limits the value before it is narrowed. With a 32-bit int, 3,000,000,000 would not fit and
    // is returned as 2,147,483,647; smaller values such as 50,000 pass unchanged.
    return static_cast<int>(std::min<long long>(space, INT_MAX));
}

std::optional<std::string> FiducialRunForEngine::HostBoardBarcode()
{
    return announce_board_barcode();
}

int ControlServicesForEngine::CurrentResultRow()
{
    return get_current_result_row();
}

int ControlServicesForEngine::SendEngineEvent(int code)
{
    return send_engine_event(code);
}

bool FiducialRunForEngine::IntensityCalibrationActive()
{
    return get_intensity_value() != 0;
}

bool FiducialRunForEngine::ReferencePlaneEnabled()
{
    return ref_plane_enabled() != 0;
}

// The centre is handed on by the address of this method's own copies, so anything the called
// function writes there does not get back to the caller.
void FiducialRunForEngine::AccumulateFiducialGreyStatistics(int, int, int, int, int cx, int cy,
                                                            int fid)
{
    // The current grey image, as the fiducial search left it.
    accumulate_fiducial_grey_statistics(vram, XS, YS, image_pitch, &cx, &cy, fid);
}

void FiducialRunForEngine::ResetFiducialGreyStatistics()
{
    reset_fiducial_grey_statistics();
}

const char* ResultsForBoardCode::PartnerBoard(const char* board)
{
    // The pointer is passed on without a copy, so how long it stays valid is decided by
    // GetPartnerBoardIF.
    return GetPartnerBoardIF(board);
}

std::optional<int> ResultsForBoardCode::CurrentTriggerMode()
{
    return GetCurrentTriggerModeIF();
}

std::optional<int> ResultsForBoardCode::BlockSkipsCount()
{
    return GetBlockSkipsCountIF();
}

void ResultsForBoardCode::SelectDualFilePair(const char* viewFile)
{
    SetCurrentBoardInfoIF(viewFile);
}

void ResultsForBoardCode::InitViewBoxBuffer()
{
    vbc_init();
}

void ResultsForBoardCode::LoadBoardDescriptionForOlderCode(const std::string& placementFile)
{
    load_board_description_for_older_code(placementFile);
}

int ControlServicesForEngine::PollCommandFile()
{
    return poll_command_file();
}

void ControlServicesForEngine::GotoFirstFiducial()
{
    scan_fiducials().GotoFirstFiducial();
}

void ControlServicesForEngine::SetDirectDraw(bool on)
{
    CGlobalInfo* info = TheGlobalInfo();
    // Each pointer is tested before the next is followed, so the call does nothing when the global
    // info, the display or its bitmap is missing.
    CBaseDisplay* display = info != nullptr ? info->GetDisplay() : nullptr;
    if (CSharedDisplayBitmap* bitmap = display != nullptr ? display->Bitmap() : nullptr)
        bitmap->SetDirectDraw(on);
}
