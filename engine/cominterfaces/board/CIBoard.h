#pragma once
// The IBoard implementation object (interface place 1): the loaded board's
// name, panels and fiducial failure, its reload and the reset of its image
// coordinates, the block-skip marks, and the line's board flow (eject for
// review, block loading, board ready). Each body runs in the generated
// request frame, only when admitted.

#include "Veskor/IBoardOperations.h"
#include "Veskor/VeskorTypes.h"

#include <atomic>
#include <string>
#include <vector>

class CIBoard : public kyv::comobject::IBoardOperations
{
public:
    using IBoardOperations::IBoardOperations;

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

    // The engine object's own operation: takes a shared request in any state
    // and gives it back; the text is not used. True when it was admitted.
    bool PassSharedRequest(const std::string& text);

private:
    std::atomic<int> blockSkipMode_{kyvSkipNone};
};
