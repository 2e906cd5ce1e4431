#pragma once
// The report-number ranges of a rotation calibration and the rules the
// pages check them by before anything goes to the engine.

#include "gui/setup/client/SetupClient.h"

namespace gui
{

using RotationReports = SetupClient::RotationReports;

// The engine numbers its reports from 1 up to a configured maximum that is
// never above 5120.
inline constexpr int kFirstReportNumber = 1;
inline constexpr int kLastReportNumber = 5120;

// Every orientation's range ends at or after its start.
bool RangesOrdered(const RotationReports& reports);
// The 0-degree inspections all come before the first 180-degree one.
bool ZeroBeforeOneEighty(const RotationReports& reports);
// The 0-degree start is none of the other ranges' ends and starts, and the
// 90-degree start is neither end of the 180-degree range.
bool StartsApart(const RotationReports& reports);

} // namespace gui
