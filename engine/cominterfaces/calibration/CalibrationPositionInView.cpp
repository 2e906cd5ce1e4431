// ICalibration's position-in-view work: the script file of the board's
// example components, the position-in-view test over it, the upload of its
// records, the single-component crawl test and the reload of the offset
// tables.

#include "engine/cominterfaces/calibration/CICalibration.h"

#include "engine/components/leadrow/offsets/LocalOffsets.h"
#include "engine/inspection/legacy/engtests/CrawlTest.h"
#include "engine/inspection/legacy/offsets/TypeOffsets.h"
#include "engine/inspection/legacy/piv/PivRecordsFile.h"
#include "engine/inspection/legacy/piv/PivTest.h"
#include "engine/inspection/legacy/savedimages/PivUpload.h"
#include "engine/results/legacy/views/PositionInView.h"
#include "platform/com/Conversions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

constexpr const char* kPivRecords = "data/pos_in_view.txt";
// The crawl test's parameters the client may give: Fx, Fy, Rx, Ry, Vx, Vy,
// Delta_x, Delta_y, Bx, By, print level, count, view-offset flags, single,
// test mode.
constexpr std::size_t kCrawlParameterCount = 15;

// The client's array as the crawl test's parameters: elements it does not
// hold count as 0 (the test holds each to its limits).
CrawlParams CrawlParamsOf(const std::vector<std::int32_t>& given)
{
    std::array<int, kCrawlParameterCount> v{};
    for (std::size_t i = 0; i < v.size() && i < given.size(); ++i)
        v[i] = given[i];
    CrawlParams params;
    params.fx = v[0];
    params.fy = v[1];
    params.rx = v[2];
    params.ry = v[3];
    params.vx = v[4];
    params.vy = v[5];
    params.deltaX = v[6];
    params.deltaY = v[7];
    params.bx = v[8];
    params.by = v[9];
    params.printLevel = v[10];
    params.count = v[11];
    params.viewOffsetFlags = v[12];
    params.single = v[13];
    params.testMode = v[14];
    return params;
}

} // namespace

int CICalibration::CreatePositionInViewFile(int size)
{
    write_position_in_view_file(size);
    return 0;
}

int CICalibration::StartPositionInViewTest(int mode, int verbal)
{
    piv_test_run(mode, verbal);
    return 0;
}

int CICalibration::SavePositionInViewRecords()
{
    upload_piv_records();
    load_piv_records(kPivRecords);
    return 0;
}

int CICalibration::MultiInspectBox(const kyv::com::Variant& MultiBoxParams)
{
    std::vector<std::int32_t> given;
    IntVectorFromVariant(MultiBoxParams, given);
    single_component_repeatability_test(CrawlParamsOf(given));
    return 0;
}

int CICalibration::CopyOffsetFile()
{
    reload_type_offsets_report();
    request_local_offsets_reload();
    load_piv_records(kPivRecords);
    return 0;
}
