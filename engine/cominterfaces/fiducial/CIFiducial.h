#pragma once
// The IFiducial implementation object (interface place 6): the fiducials of
// the loaded board program as the engineer teaches and edits them. Counts and
// the current fiducial, the alternative fiducial types and their parameters
// (the fiducial file is written after each change of values), moves to a
// fiducial with a new picture, scoring a fiducial in a fresh image, training
// it automatically, teaching its position, the fiducial at a display point,
// the visit of both fiducials, the board's stretch and the operators' setting
// for fiducial failures. Over the older fiducial code (FiducialTypes.h,
// FiducialLocation.h); every body that touches it holds FiducialWork.

#include "Veskor/IFiducialOperations.h"

#include <cstdint>
#include <string>
#include <vector>

class CAsynchRequest;

class CIFiducial : public kyv::comobject::IFiducialOperations
{
public:
    using IFiducialOperations::IFiducialOperations;

    // The number of fiducials of the loaded board program.
    int GetFiducialCount(int* fiducialCount) override;
    // 1 to 4; a refused call answers 1 (written before the admission).
    int GetAlternativeFiducialCount(int* alternativeFiducialCount,
                                    CRequestGuard& admission) override;
    // For 1 to 3: the table to that fiducial, made current, a new picture.
    // A fiducial the board does not have answers E_INVALIDARG and nothing
    // moves; a refused move answers E_FAIL.
    int GotoFiducial(int fiducialNumber) override;
    // For 1 to 3: the fiducial scored in a fresh image with the current
    // alternative, or with -1 each alternative in turn until one reaches the
    // presence threshold; the score is also kept as the last result.
    int InspectFiducial(int fiducialNumber, bool inspectAlternatives,
                        int* inspectionScore) override;
    // Trains the current alternative on the current image about its centre.
    int AutoTrain() override;
    // The 20 values of the alternative; nothing for one that does not exist.
    int GetFiducialParameters(int alternativeFiducial,
                              std::vector<std::int32_t>* fiducialParameters) override;
    // Fewer than 17 values answer 1 (S_FALSE) and change nothing; a value
    // beyond the editor's range answers E_INVALIDARG and changes nothing.
    // Otherwise values 0-16 are stored into an existing alternative, the
    // current one is fitted and applied, and the fiducial file is written.
    int SetFiducialParameters(int alternativeFiducial,
                              const std::vector<std::int32_t>& fiducialParameters) override;
    // For 1 to 3: the table's position taught as that fiducial's.
    int SetFiducialPosition(int fiducialNumber) override;
    // For 1 to 3: the table moved to the display point, taught there. A
    // fiducial the board does not have or a point off the picture answers
    // E_INVALIDARG before anything moves; a refused move or teaching E_FAIL.
    int SetFiducialAtPoint(int fiducialNumber, int x, int y) override;
    // The first fiducial (from 1) expected near the display point whose
    // mark scores there at least the presence threshold; 0 when none.
    int GetFiducialAtPoint(int x, int y, int* fiducial) override;
    // Fiducial 1, then 2, each with a new picture; a stop or a refused move
    // ends it early.
    int StartVisitingBothFiducials(int* requestId, CRequestGuard& admission) override;
    // 1 to 3; a refused call answers 1 (written before the admission).
    int GetCurrentFiducial(int* currentFiducial, CRequestGuard& admission) override;
    int GetCurrentAlternativeFiducial(int* alternativeFiducial) override;
    // An index outside the alternatives is ignored (logged).
    int SetCurrentAlternativeFiducial(int alternativeFiducial) override;
    int AddAlternativeFiducial(int alternativeFiducial) override;
    int DeleteAlternativeFiducial(int alternativeFiducial) override;
    // The current panel transform's x and y scales as "%lf" texts.
    int GetStretchValues(std::string* UStretch, std::string* VStretch) override;
    int GetNoFidFailForOperators(int* NoFidFailForOperators) override;

    // The visit's body, run on a worker thread.
    static void VisitBothFiducials(CAsynchRequest& request);
};
