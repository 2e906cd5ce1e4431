#pragma once
// The IBoard implementation object (interface place 1): the loaded board's
// name, panels and fiducial failure, its reload and the reset of its image
// coordinates, the block-skip marks, and the line's board flow (eject for
// review, block loading, board ready). Each body runs in the generated
// request frame, only when admitted.

#include "Veskor/IBoardOperations.h"
#include "Veskor/VeskorTypes.h"
#include "engine/cominterfaces/InterfaceServices.h"
#include "engine/comobject/operations/SharedRequestPass.h"

#include <atomic>
#include <string>
#include <vector>

class CIBoard : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IBoardOperations>,
                public kyv::comobject::SharedRequestPass
{
public:
    using ServicedInterface::ServicedInterface;

    // The view file's name up to its first ".".
    int GetBoardTemplate(std::string* boardTemplate) override;
    // Kept in memory only: no reader of the mode exists.
    int GetBlockSkipMode(int* BlockSkipMode_) override;
    int SetBlockSkipMode(int BlockSkipMode_) override;
    // Measures the block-skip marks (stage and camera only when the hardware
    // is free; otherwise the lists come back empty).
    int InspectBlockSkips(std::vector<std::string>* Names,
                          std::vector<std::int32_t>* PresenceValues, int* Threshold) override;
    int GetPanels(int* firstPanel, int* panelCount) override;
    // Loads the unit's board again, unless the board must not change now.
    int ReloadBoard(bool AutoBridging) override;
    int ResetImageCoordinates(const std::string& AlgorithmType, bool AllTypes) override;
    int GetLastBoardInspectedName(std::string* pLastBoardInspectedName) override;
    int WasThereBadFids(int* bad_fid_value) override;
    int EjectBoardForReview() override;
    int BlockBoardsFromLoading(int blockBoard) override;
    int IsBoardReadyForInspection(bool* bBoardReady) override;

    // Panels outside 0 to 999 are ignored; only a true skip marks one bad.
    int SkipPanel(int panel, bool skip) override;
    int IsPanelSkipped(int panel, bool* skipped) override;
    // One character a panel of the barcode panel range: "X" known bad, "-"
    // otherwise; the setter takes "X" as bad and any other character as
    // good, and ignores characters past the range.
    int GetPanelResults(std::string* PanelResults) override;
    int SetPanelResults(const std::string& PanelResults) override;
    // A value below 1 keeps the current maximum (logged).
    int GetSetViewsPerInspection(int* viewsPerInspection, bool set) override;

    // Machine output 12 first (where machine I/O is present), then the
    // verdict of the board in hand.
    int ForceBoardFailure() override;
    int ForceBoardPass() override;
    int OverWriteBarcode(const std::string& Barcode) override;
    int GetLastRepFilePath(std::string* Path) override;

    int IsDualFilesEnabled(bool* fEnabled) override;
    // Replaces the pairs on a worker (nothing kept while the feature is off)
    // and makes the view files of their boards again where the placement is
    // newer.
    int StartSetDualFilesStatus(const kyv::com::Variant& pFirst, const kyv::com::Variant& pSecond,
                                const kyv::com::Variant& pTrigger, const kyv::com::Variant& pBlocks,
                                int* pnRequestId, CRequestGuard& admission) override;
    // The pairs, names without extension; the list is left as given when
    // there are none.
    int GetDualFilesStatus(kyv::com::Variant* DualFilesInfo) override;

    // Packs the board into an existing folder on a worker; a board name that
    // is not a plain file name or a folder that is not there starts nothing
    // (-1, logged).
    int StartPackage(const std::string& sBoardname, const std::string& sPackageDestination,
                     bool bIncludeImages, int* pnRequestId, CRequestGuard& admission) override;
    // Reloads the package on a worker, asking before it overwrites a file.
    int StartReloadPackage(const std::string& PackageLocation, const std::string& PackageFile,
                           const std::string& Destination, int* pnRequestId,
                           CRequestGuard& admission) override;

    // Loads the board program of that name from cad on a worker; a name
    // that is not a plain file name starts nothing (logged). A program that
    // does not load leaves the previous one loaded.
    int SetBoardTemplate(const std::string& boardTemplate, CRequestGuard& admission) override;
    // The same load on the caller's thread, unless the board must not
    // change now.
    int SetBoardTemplateSynch(const std::string& boardTemplate) override;
    // Writes the rotated copy's placement file and copies the board's
    // fiducial and settings files under the copy's name.
    int RotateBoardTemplate(const std::string& boardName, const std::string& rotatedBoardName,
                            int Orientation_) override;
    // Makes the loaded board's view file again (newone: the greedy
    // generator) and loads it.
    int RunViewAllocator(int newone) override;

    // The engine object's own operation: takes a shared request in any state
    // and gives it back; the text is not used. True when it was admitted.
    bool PassSharedRequest(const std::string& text) override;

private:
    std::atomic<int> blockSkipMode_{kyvSkipNone};
};
