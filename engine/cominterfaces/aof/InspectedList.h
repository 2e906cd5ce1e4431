#pragma once
// The passed or failed locations of the last inspection as the operator's
// lists show them: each text once, in store order; a failure list holds at
// most limit + 1 texts, or numErrorsToDisplay when that is above 0 and not
// larger. A set of the texts listed keeps the check for a repeated text
// constant, so a board of many records is listed in linear time.

#include "engine/results/ResultRecord.h"

#include <functional>
#include <string>
#include <vector>

struct InspectedListRequest
{
    int typeWanted = 0; // a Designator
    bool getFailures = false;
    int limit = 100;
    int numErrorsToDisplay = -1;
};

struct InspectedListOutput
{
    std::vector<std::string>* names = nullptr;
    std::vector<std::string>* errors = nullptr;
    std::vector<std::string>* parts = nullptr;
};

// `count` is asked before each record; `record` copies record j (false: it
// is gone and the listing ends).
void list_inspected_locations(const InspectedListRequest& request,
                              const std::function<int()>& count,
                              const std::function<bool(int, ResultRecord&)>& record,
                              const InspectedListOutput& output);
