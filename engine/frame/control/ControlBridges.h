#pragma once
// Entry points through which the older inspection code waits for the
// operator and reports progress, component failures and system errors to the
// GUI. They reach the engine's control object each call; without one (or
// without its event pump) the waits fail and the posts post nothing.

#include <string>

// Operator answers stored with CControl::SetAofAnswer.
enum OperatorAnswer : int
{
    kAnswerRetry = 6,
    kAnswerReleaseBoard = 7,
    kAnswerRework = 8,
};

// Waits for the operator's action on failed components; answer 6 does not
// end the wait. Returns the results module's current row. A stop request,
// the kill request or a failed wait throws CControl::WaitOutcome (2, 3, 1).
int action_on_failure();
// Waits for the operator's decision after a fiducial failure: 1001 retry
// (the machine is back in use), 1002 rework, 1010 release. Throws as above.
int wait_operator_decision();

bool post_progress(int current, int total);
// Progress never beyond the total.
bool post_progress_bar(int current, int total, int bar);
void post_randr_progress(int current, int total, double xStdDev, double yStdDev, double aStdDev,
                         double viewsPerSecond, int time, int eventType);
void post_component_fail(int error, const std::string& location, const std::string& partNumber);
bool post_system_error(int error);
