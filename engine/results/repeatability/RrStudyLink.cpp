/*
 * Passes the end-of-board call on to the free function append_rr_results.
 */
#include "engine/results/repeatability/RrStudyLink.h"

#include "engine/results/repeatability/RrStudy.h"

void RepeatabilityForEngine::AppendRrResults()
{
    append_rr_results();
}
