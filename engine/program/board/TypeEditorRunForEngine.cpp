/*
 * Maps the colour screen's numeric commands to the good and bad training set routines and the
 * colour training mode, and clears the error boxes on request. Codes it does not know go on to the
 * base class.
 */
#include "engine/program/board/TypeEditorRunForEngine.h"

#include "engine/components/boxes/ErrorBoxes.h"
#include "engine/components/colour/ColourTrainingMode.h"
#include "engine/inspection/legacy/savedimages/TrainingSets.h"

namespace
{

// These values must match the codes the caller sends. They are not contiguous: 1010 and 1011, for
// instance, take the default branch.
constexpr int kStepGoodBadSet = 1004;
constexpr int kSelectGoodBadSet = 1005;
constexpr int kInspectGoodSet = 1006;
constexpr int kInspectBadSet = 1007;
constexpr int kProposeThreshold = 1008;
constexpr int kGoodBadSummary = 1009;
constexpr int kNextColourTrainingMode = 1012;
// The threshold proposal of the colour screen runs the type's sets whole.
constexpr int kProposalMaximum = 1500;

} // namespace

std::optional<int> TypeEditorRunForEngine::ColourScreenCommand(int code, const std::string& type)
{
    switch (code)
    {
    case kStepGoodBadSet:
        return step_good_bad_set();
    case kSelectGoodBadSet:
        return select_good_bad_set();
    case kInspectGoodSet:
        return inspect_good_set(type);
    case kInspectBadSet:
        return inspect_bad_set(type);
    case kProposeThreshold:
        return good_bad_threshold_test(type, 0, kProposalMaximum);
    case kGoodBadSummary:
        return good_bad_summary();
    case kNextColourTrainingMode:
        // The mode is stepped first and read afterwards, so the caller receives the new mode.
        next_colour_training_mode();
        return get_colour_training_mode();
    default:
        return BoardScanRunLink::ColourScreenCommand(code, type);
    }
}

std::optional<int> TypeEditorRunForEngine::ClearErrorBoxes()
{
    clear_error_boxes();
    // A filled optional marks the request as handled.
    return 0;
}
