#pragma once
// Which saved image set a board request inspects on an off-line station.
// The operator is asked through the engine's message pipe; the chosen set's
// report number and scale become the scale-file naming pair, so that the
// run reads that set's images and scales.
//
// A candidate is a dated-list text ("12@ScaleA  03/04/2025  10:15"): with
// an "@" after its first character the report number is the number before
// it and the scale name the text up to the two-space gap; otherwise the
// report number is its leading number and the scale name empty.

#include "engine/cominterfaces/InterfaceServices.h"

#include <string>
#include <vector>

struct OfflineCandidate
{
    int reportNumber = 0;
    std::string scaleName;
};

OfflineCandidate ParseOfflineCandidate(const std::string& candidate);

// The dated-list texts whose board is `board`, in list order.
std::vector<std::string> OfflineCandidates(const std::string& board);

// Asks whether to inspect `board` again with the same images; otherwise
// offers its image sets (also a single one). True when the run should go on
// (same images, or a set taken).
bool ChooseOfflineImageSet(const std::string& board);

// The choice at the start of a board request: after the unit's last board
// again, or for the unit's loaded board. False when no run should follow
// (the operator declined or has no images; "No Images for <board>" was
// asked): the caller sets the process state back and ends the request.
bool ChooseOfflineImagesForRun(const kyv::cominterfaces::InspectionUnitAccess& units);
