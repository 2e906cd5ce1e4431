/*
 * Connects the offset and skew corrections to the shared step tables for the lifetime of one
 * object. The constructor fills three entries and the destructor empties them, whoever filled
 * them, so two objects must not overlap.
 */
#include "engine/inspection/legacy/offsets/OffsetStepsForEngine.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/algorithms/InspAlgFunctionTable.h"
#include "engine/inspection/legacy/offsets/SkewCorrections.h"
#include "engine/inspection/legacy/offsets/TypeOffsets.h"

OffsetStepsForEngine::OffsetStepsForEngine()
{
    OlderRoadSteps& steps = older_road_steps();
    // The entry passes a first string that the correction does not use, and the status is dropped.
    steps.correctResultsForOffsets =
        [](const std::string&, const std::string& type, int ori, AlgResults& results)
    { correct_results_for_offsets(type, ori, results); };
    // The can_correct_skew answer is dropped; the skew is changed in place.
    steps.correctSkewForBoardRotation = [](int* skew) { correct_skew_for_board_rotation(skew); };
    insp_alg_function_table_entries().reloadTypeOffsetsReport = []
    { reload_type_offsets_report(); };
}

OffsetStepsForEngine::~OffsetStepsForEngine()
{
    OlderRoadSteps& steps = older_road_steps();
    steps.correctResultsForOffsets = {};
    steps.correctSkewForBoardRotation = {};
    insp_alg_function_table_entries().reloadTypeOffsetsReport = {};
}
