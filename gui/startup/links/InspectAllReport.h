#pragma once
// The hand-over from the device editor's inspect-all to the results window:
// the lists of IKT4::GetInspectAllResults (all runs joined, run after run)
// and the report to show over the loaded "frmDeviceEditor". Installed by the
// results feature; an empty seam shows no report.

#include "gui/runtime/links/Seam.h"

#include <QList>
#include <QStringList>

#include <cstdint>

namespace gui
{

// Parallel lists, one entry per inspected location.
struct InspectAllLists
{
    QStringList RefDes;
    QStringList deviceType;
    QList<std::int32_t> Height;
    QList<std::int32_t> Area;
    QList<std::int32_t> Volume;
    QList<std::int32_t> Xoffset;
    QList<std::int32_t> Yoffset;
    QStringList Errors;
};

// The eight lists are of one length (they come from the engine: a report
// reads none that differ).
inline bool ListsOfOneLength(const InspectAllLists& lists)
{
    const qsizetype n = lists.RefDes.size();
    return lists.deviceType.size() == n && lists.Height.size() == n && lists.Area.size() == n &&
           lists.Volume.size() == n && lists.Xoffset.size() == n && lists.Yoffset.size() == n &&
           lists.Errors.size() == n;
}

// The five process widths of the repeatability report: each an upper limit
// minus its lower limit (height and offsets in micrometres, area and volume
// in percent).
struct ProcessWidths
{
    std::int32_t height = 0;
    std::int32_t area = 0;
    std::int32_t volume = 0;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
};

class InspectAllReportLink
{
public:
    virtual ~InspectAllReportLink() = default;
    // The statistics of one run, per device type.
    virtual void ReportSingleInspect(const InspectAllLists& lists) = 0;
    // The repeatability of `runs` runs of the same locations.
    virtual void ReportMultiInspect(const InspectAllLists& lists, int runs,
                                    const ProcessWidths& widths) = 0;
};

} // namespace gui
