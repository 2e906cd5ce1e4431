#pragma once
// The engine's answers that the board program's files and switching give
// the code around them: the CAD pair and barcode switching of the board
// entry, the fiducial file's alternates and LEDs for the fiducial location
// and the lighting, the barcode list for the width adjustment, the
// part-number assignment after each board load, the results' barcodes for
// the switching, and the conveyor width and OPTO22 inputs for the board
// code.

#include "engine/board/PartNumberAssigner.h"
#include "engine/board/links/ConveyorLink.h"
#include "engine/board/links/PartNumberAssignmentLink.h"
#include "engine/lighting/links/OlderLightingNeighbours.h"
#include "engine/lighting/wiring/RingTestForLightingModule.h"
#include "engine/machineio/links/NeighbourLinks.h"
#include "engine/program/results/ResultsForOlderCode.h"

class CadPairForEngine : public ResultsLaneForCadPair
{
public:
    bool CanSwitchFileInFixedSequence() override;
    bool CanSwitchFileOnDualLane() override;
    int GetAndLoadOtherCadFileOfPair(int side) override;
    int SwitchPlxFileBasedOnBarcodes() override;
    void CheckAndLoadCorrectFile() override;
    int OkToCheckBadPanels() override;
    int BadPanelFromBarcode() override;
    // The offset between the dual-line positions to the inspection run.
    void PutLinePosition(int mode) override;
};

class FiducialFileForRun : public FiducialRunForEngine
{
public:
    int SetAlternateFidParms(int i) override;
    bool FiducialNeedsAlternativeLeds() override;
    bool HasDifferentAlternativeLedsStatus() override;
    bool CanSwitchFileOnFiducialFail() override;
};

class BarcodeListForMachine : public BarcodeListLink
{
public:
    int EntryCount() override;
    int Search(const std::string& barcode, std::string& name) override;
};

class PartNumbersForUnit : public PartNumberAssignmentLink
{
public:
    void AfterLoad(BoardInfo& board, BoardInfoSource& source) override;
};

class ResultsForBoardPrograms : public ResultsForBoardCode
{
public:
    void SetBarcodeLineMap(int forceBarcode) override;
    bool BarcodesEnabled() override;
    std::optional<std::pair<std::string, std::string>> LastTwoBarcodes() override;
    std::optional<std::string> AnnounceBoardBarcode() override;
    void WriteInBarcodeData(const std::string& barcode) override;
    void MarkBoardBad() override;
};

class ConveyorForBoard : public ConveyorLink
{
public:
    int SetConveyorWidth(int microns) override;
    std::optional<int> OptoReadInput(const std::string& name) override;
};

// The lighting module's neighbours: the ring-light test, the fiducial
// file's LED choice and the component library's colour modes.
class LightingNeighboursForEngine : public kyv::lighting::OlderLightingNeighbours
{
public:
    std::optional<int> RingLightStatisticsTest() override;
    std::optional<bool> FiducialNeedsAlternativeLeds() override;
    std::optional<int> SetTypesColourMode(const char* letters, int mode, int presence) override;

private:
    kyv::lighting::RingTestForLightingModule ringTest_;
};
