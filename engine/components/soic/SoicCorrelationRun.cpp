/*
 * Runs one correlation search for a component box and hands its results to the caller through
 * pointers. The search object lives only for the call and works in the scan thread's shared
 * profiles. When learning is asked for, the channel is chosen and stored before the search, so the
 * same run already uses it.
 */
#include "engine/components/soic/SoicCorrelationRun.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/soic/AlgSoicCor.h"
#include "engine/components/soic/SoicLog.h"

#include <array>
#include <cstring>

namespace
{

void LearnChannel(const char* type, AlgSoicCor& search)
{
    search.LearnChannel();
    // The type's name is lower-cased by the setter: hand it a copy.
    std::array<char, 64> name{};
    // The array starts zeroed and its last byte is never written, so the copy stays terminated;
    // names over 63 characters are cut.
    if (type != nullptr)
        std::strncpy(name.data(), type, name.size() - 1);
    // A failed store is only logged, and the search goes on with the chosen channel.
    if (set_dev_type_alocation(type != nullptr ? name.data() : nullptr, search.GetChannel(), 0) !=
        0)
        kSoicLog.Line("run_soic_correlation", "%s: no such type, channel %d not stored",
                      type != nullptr ? type : "", search.GetChannel());
}

} // namespace

int run_soic_correlation(const char* type, int x1, int y1, int x2, int y2, int fastFlag,
                         int orientation, int imageWidth, int imageHeight, unsigned char* plane1,
                         unsigned char* plane2, int leads1, int leads2, int skip1, int skip2,
                         int pitchTenths, int leadLenX, int leadLenY, int bodyLenX, int bodyLenY,
                         int channelSetting, int* row1, int* row2, int* along1, int* along2,
                         int* slope, int learn)
{
    AlgSoicCor search(x1, y1, x2, y2, fastFlag, orientation, imageWidth, imageHeight, plane1,
                      plane2, leads1, leads2, skip1, skip2, pitchTenths, leadLenX, leadLenY,
                      bodyLenX, bodyLenY, channelSetting,
                      kyv::components::scan_thread_components().soicProfiles);
    if (learn != 0)
        LearnChannel(type, search);
    const int result = search.Inspect();
    // The outputs are copied even when Inspect returned -1.
    for (const auto& [out, value] :
         {std::pair{row1, search.GetRow1Across()}, std::pair{row2, search.GetRow2Across()},
          std::pair{along1, search.GetRow1Along()}, std::pair{along2, search.GetRow2Along()},
          std::pair{slope, search.GetSlope100()}})
        if (out != nullptr)
            *out = value;
    return result;
}
