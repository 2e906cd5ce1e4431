#pragma once
// The accuracy report as text: one row per noise level, then what each
// level missed or called falsely.

#include "tools/accuracy/run/AccuracyRun.h"

#include <ostream>
#include <vector>

namespace accuracy
{

void PrintReport(std::ostream& out, const AccuracyOptions& options,
                 const std::vector<LevelReport>& levels);

} // namespace accuracy
