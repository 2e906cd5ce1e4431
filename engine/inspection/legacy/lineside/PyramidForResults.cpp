// The results module's placement samples and report requests, answered by
// the pyramid report.
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/lineside/PyramidReport.h"

void ScanForResults::AddPyramidRecord(const PyramidRecord& record)
{
    add_pyramid_record(record.feeder.c_str(), record.x, record.y, record.skew, record.flags,
                       record.type.c_str(), record.partNumber.c_str(), record.name.c_str(),
                       record.height, record.area, record.volume);
}

void ScanForResults::AccumulatePyramidData(double x, double y, double angle)
{
    // The board's overall offsets, as one more feeder "All".
    if (get_pyramid_flags() != 0)
        accumulate_pyramid_data("All", x, y, angle, 0, "", kPyramidFeeder, 0, 0, 0);
}

void ScanForResults::SavePyramidReport(int boardCount)
{
    save_pyramid_report(boardCount);
}
