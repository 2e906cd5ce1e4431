#pragma once
// The pieces of the editor's inspect-all that need no window: how a run
// ended, the joining of the runs' lists and the type's process widths.

#include "gui/deviceeditor/client/AlgorithmTable.h"
#include "gui/startup/links/InspectAllReport.h"

#include <QVariant>

#include <optional>
#include <vector>

namespace gui
{

enum class InspectAllRunEnd
{
    Finished,    // the event's status 0 and the results read
    Failed,      // the event's status not 0, or the results not read
    NoLocations, // finished without a location
    NotStarted,  // the engine gave the request id -1
    Lost,        // no request runs any more and no event came, or the bound passed
    Unequal,     // the engine's lists are not of one length
};

// How long one inspect-all run may take at most, and how often the wait
// asks the engine whether the request still runs (milliseconds).
inline constexpr int kInspectAllBoundMs = 30 * 60 * 1000;
inline constexpr int kInspectAllLookMs = 500;

// The later run's entries after the earlier ones, list by list.
void AppendInspectAllRun(InspectAllLists& joined, const InspectAllLists& run);

// Each measure's upper limit minus its lower limit, found by the limits'
// names; a value left unchanged (no value) is taken from `initial`. A
// measure whose limits are not both there is 0.
ProcessWidths ProcessWidthsOf(const std::vector<AlgorithmParameter>& properties,
                              const std::vector<std::optional<QVariant>>& values,
                              const std::vector<std::optional<QVariant>>& initial);

} // namespace gui
