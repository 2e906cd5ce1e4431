/*
 * Connects the link classes of the board program, fiducials, barcodes, conveyor and lighting to
 * the older free functions that do the work. Most methods only forward; the rest translate
 * conventions, turning int flags into bool and negative results into empty optionals. The
 * part-number assignment is the exception: it builds its helpers for one board load and hands them
 * to the shared load routine. Apart from the ring-light test object, no class here holds state.
 */
#include "engine/program/board/BoardProgramsForEngine.h"

#include "engine/board/BoardInfo.h"
#include "engine/board/LegacyTypeLibrary.h"
#include "engine/board/legacy/cad/CadSwitching.h"
#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "engine/machineio/legacy/XyLinePositions.h"
#include "engine/machineio/links/Opto22Link.h"
#include "engine/machineio/wrappers/MachineIOWrappers.h"
#include "engine/results/legacy/barcodes/BarcodeHistoryEntries.h"
#include "engine/results/legacy/barcodes/BoardBarcodes.h"
#include "engine/results/legacy/endofboard/BoardCounters.h"

bool CadPairForEngine::CanSwitchFileInFixedSequence()
{
    return can_switch_file_in_fixed_sequence();
}

bool CadPairForEngine::CanSwitchFileOnDualLane()
{
    return can_switch_file_in_dual_lane();
}

int CadPairForEngine::GetAndLoadOtherCadFileOfPair(int side)
{
    return get_and_load_other_cad_file_of_pair(side);
}

int CadPairForEngine::SwitchPlxFileBasedOnBarcodes()
{
    return switch_plx_file_based_on_barcodes();
}

void CadPairForEngine::CheckAndLoadCorrectFile()
{
    check_and_load_correct_file();
}

int CadPairForEngine::OkToCheckBadPanels()
{
    return ok_to_check_bad_panels();
}

int CadPairForEngine::BadPanelFromBarcode()
{
    return get_bad_panel_from_barcode();
}

void CadPairForEngine::PutLinePosition(int mode)
{
    put_line_position(mode);
}

int FiducialFileForRun::SetAlternateFidParms(int i)
{
    return set_alternate_fid_parms(i);
}

bool FiducialFileForRun::FiducialNeedsAlternativeLeds()
{
    // The older function answers with an int, and any non-zero value counts as yes.
    return fiducial_needs_alternative_leds() != 0;
}

bool FiducialFileForRun::HasDifferentAlternativeLedsStatus()
{
    return has_different_alternative_leds_status() != 0;
}

bool FiducialFileForRun::CanSwitchFileOnFiducialFail()
{
    return can_switch_file_on_fiducial_fail();
}

int BarcodeListForMachine::EntryCount()
{
    return barcode_loading_lines();
}

int BarcodeListForMachine::Search(const std::string& barcode, std::string& name)
{
    // Cleared first, so that text from an earlier search cannot remain in the caller's string when
    // this search writes nothing.
    name.clear();
    return kyv::cad::search_barcode_list(barcode, name);
}

namespace
{

// The engine's inspection unit as the part-number assignment asks of it.
class EngineUnitForAssignment : public AssignmentUnit
{
public:
    // The unit is looked up on each question rather than remembered, because it may not exist.
    bool Exists() const override { return theInspectionUnit() != nullptr; }
    bool IsInitialised() const override
    {
        InspectionUnit* unit = theInspectionUnit();
        // A missing unit reads as not initialised, so this question can be asked without calling
        // Exists first.
        return unit != nullptr && unit->IsInitialised();
    }
    void ResetImageCoordinates() override
    {
        // Without a unit there are no coordinates to reset and the call does nothing.
        if (InspectionUnit* unit = theInspectionUnit())
            unit->ResetImageCoordinates("", true);
    }
};

} // namespace

void PartNumbersForUnit::AfterLoad(BoardInfo& board, BoardInfoSource& source)
{
    // The library, unit and assigner live only until this method returns, so nothing called from
    // here may keep a reference to them. The assigner is declared after the library it is given
    // and is therefore destroyed before it.
    LegacyTypeLibrary library;
    EngineUnitForAssignment unit;
    PartNumberAssigner assigner(board, library);
    after_board_load(assigner, source, unit);
}

void ResultsForBoardPrograms::SetBarcodeLineMap(int forceBarcode)
{
    set_barcode_line_map(forceBarcode);
}

bool ResultsForBoardPrograms::BarcodesEnabled()
{
    return older_config().barcodeReaderPresent != 0;
}

std::optional<std::pair<std::string, std::string>> ResultsForBoardPrograms::LastTwoBarcodes()
{
    std::pair<std::string, std::string> barcodes;
    // The barcodes are read for the line that get_mapped_line gives. A negative result discards
    // both strings, so a caller gets the pair together or nothing.
    if (get_last_2_barcodes(get_mapped_line(), &barcodes.first, &barcodes.second) < 0)
        return std::nullopt;
    return barcodes;
}

std::optional<std::string> ResultsForBoardPrograms::AnnounceBoardBarcode()
{
    return announce_board_barcode();
}

void ResultsForBoardPrograms::WriteInBarcodeData(const std::string& barcode)
{
    write_in_barcode_data(barcode);
}

void ResultsForBoardPrograms::MarkBoardBad()
{
    mark_board_bad();
}

int ConveyorForBoard::SetConveyorWidth(int microns)
{
    return set_conveyor_width(microns);
}

std::optional<int> ConveyorForBoard::OptoReadInput(const std::string& name)
{
    const int value = opto_read_input(name.c_str());
    // Only negative readings count as failed. A reading of 0 comes back as an optional holding 0,
    // which tests true, so callers must look at the value inside.
    if (value < 0)
        return std::nullopt;
    return value;
}

std::optional<int> LightingNeighboursForEngine::RingLightStatisticsTest()
{
    return ringTest_.RingLightStatisticsTest();
}

std::optional<bool> LightingNeighboursForEngine::FiducialNeedsAlternativeLeds()
{
    // The same test serves FiducialFileForRun, which keeps the lighting and the fiducial run in
    // agreement. The optional is always filled here, so the answer is the bool inside it.
    return fiducial_needs_alternative_leds() != 0;
}

std::optional<int> LightingNeighboursForEngine::SetTypesColourMode(const char* letters, int mode,
                                                                   int presence)
{
    set_colour_mode(letters, mode, presence);
    // The 0 only says that the call was made; it carries no result from the colour mode change.
    return 0;
}
