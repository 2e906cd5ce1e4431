/*
 * Runs the operator's repeat inspection, the omission of a row and a repeatability pass by calling
 * the older inspection through its link. A repeat inspection silences messages, snaps, inspects,
 * centres on the error box and then restores the message level. An omission needs a current result
 * row and ends by moving to the next failure. The repeatability pass scans only after the
 * fiducials are accepted.
 */
#include "engine/results/legacy/views/Reinspection.h"

#include "engine/frame/log/Log.h"
#include "engine/results/legacy/endofboard/OlderResultsServices.h"
#include "engine/results/legacy/locations/ErrorNavigation.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "engine/results/links/ClassifierResultsLink.h"
#include "engine/results/links/OlderInspectionLink.h"

void reinspect_current_component(bool wholeComponent)
{
    OlderInspectionLink& older = older_inspection_link();
    int messageLevel = 0;
    int resultsLogging = 0;
    int maxAllowedErrors = 0;
    get_board_options(&messageLevel, &resultsLogging, &maxAllowedErrors);
    set_board_options(0, resultsLogging, maxAllowedErrors);
    older.SetLightsAndSnapCurrent();
    if (wholeComponent)
        older.InspectCurrentComponent();
    else
        older.InspectCurrentBox();
    // Must follow the inspection, since the error box asked for is that of the last one.
    centre_on_first_error();
    older.ClearSecondaryLighting();
    // Only the message level is put back: the inspection may have changed
    // the other options on purpose.
    int ignored = 0;
    get_board_options(&ignored, &resultsLogging, &maxAllowedErrors);
    set_board_options(messageLevel, resultsLogging, maxAllowedErrors);
}

void centre_on_first_error()
{
    if (const auto box = classifier_results_link().ErrorBoxCentre())
    {
        LogMessage("centre_on_first_error", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
                   "first error box found at %3d %3d", box->first, box->second);
        older_inspection_link().CentreDisplayOn(box->first, box->second);
        return;
    }
    LogMessage("centre_on_first_error", "results", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "no first error box found ");
}

void omit_current(const std::string& name, int /*mode*/)
{
    const int row = get_current_result_row();
    LogMessage("omit_current", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "Omitting %d %s", row,
               name.c_str());
    // A negative row means there is no current result: nothing is omitted and the navigation stays
    // where it is.
    if (row < 0)
    {
        LogMessage("omit_current", "results", LOG_LEVEL_GENERAL, LOG_NEITHER, "Omit fails at %d",
                   row);
        return;
    }
    older_inspection_link().OmitRowInAllPanels(row);
    goto_next_bad();
}

int rr_inspection_pass()
{
    OlderInspectionLink& older = older_inspection_link();
    // A correlation equal to the threshold passes; only a lower one ends the pass before the views
    // are scanned.
    if (older.LocateTwoFiducials() < older.FiducialCorrelationThreshold())
        return -1;
    return older.ScanViews();
}
