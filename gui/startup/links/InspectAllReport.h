#pragma once
// The inspect-all results window's two reports, filled by the device editor
// after its inspect-all runs. Without the window no report is shown (traced).

#include <QList>
#include <QStringList>

#include <cstdint>

namespace gui
{

// The eight parallel lists the engine's GetInspectAllResults gives, one entry
// per inspected location; several runs are joined in run order. They come
// from outside: the report checks that they are of one length.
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

// The edited type's tolerances, each an upper limit minus its lower limit;
// all 0 when the type's values could not be read.
struct InspectAllTolerances
{
    std::int32_t Height = 0;
    std::int32_t Area = 0;
    std::int32_t Volume = 0;
    std::int32_t Xoffset = 0;
    std::int32_t Yoffset = 0;
};

class InspectAllReportLink
{
public:
    virtual ~InspectAllReportLink() = default;
    // One run: min, max, mean and sigma per type and measure.
    virtual void ReportSingleInspect(const InspectAllLists& lists) = 0;
    // `runs` runs joined: the repeatability table.
    virtual void ReportMultiInspect(const InspectAllLists& lists, int runs,
                                    const InspectAllTolerances& tolerances) = 0;
};

} // namespace gui
