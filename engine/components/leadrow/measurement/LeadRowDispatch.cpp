/*
 * Runs one lead-row measurement on a local object and copies its results into the caller's arrays.
 * When learning is asked for, the pitch is measured first on that same object, so a successfully
 * learned pitch replaces the one passed in as the nominal pitch of the full measurement that
 * follows. The results are copied out whether Measure passed its validation or fell back to
 * defaults.
 */
#include "engine/components/leadrow/measurement/LeadRowDispatch.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/components/context/ComponentContext.h"
#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/paste/calibration/Scales.h"

#include <array>
#include <cmath>
#include <cstring>

namespace
{

// The measured pitch, learned into the type: nominal pitch x 100 to whole
// microns (nearest) by the row's axis, / 100, as LEADS 15; the learn request
// (ALocation 125) cleared.
void LearnPitch(const char* type, CLeadRowMeasurement& measurement, bool verticalRow)
{
    if (measurement.MeasurePitch() != 1)
    {
        log_printf("run_lead_row_measurement: %s: pitch not measured, type unchanged",
                   type != nullptr ? type : "");
        return;
    }
    const int pitch100 = measurement.GetPitch100();
    const double microns100 =
        verticalRow ? pixels_to_microns_y(pitch100) : pixels_to_microns_x(pitch100);
    const double rounded = std::round(microns100);
    // Written as a negated range test so that NaN is refused too; the upper bound keeps the cast
    // to int below in range.
    if (!(rounded > 0 && rounded < 2e9))
    {
        log_printf("run_lead_row_measurement: %s: pitch %d / 100 pixels has no length in microns",
                   type != nullptr ? type : "", pitch100);
        return;
    }
    // The type's name is lower-cased by the setter: hand it a copy.
    std::array<char, 64> name{};
    // The array starts zeroed and at most 63 characters are copied, so the name stays terminated.
    if (type != nullptr)
        std::strncpy(name.data(), type, name.size() - 1);
    // The integer division drops the remainder: a converted value of 63567.4 rounds to 63567 and
    // is stored as 635 microns.
    set_dev_type_lead_param(type != nullptr ? name.data() : nullptr,
                            static_cast<int>(rounded) / 100, 0);
}

} // namespace

int run_lead_row_measurement(const char* type, int x1, int y1, int x2, int y2, int flag1, int flag2,
                             int flag3, int flag4, int imageWidth, int imageHeight,
                             unsigned char* plane1, unsigned char* plane2, int leadWidth,
                             int leadLength, int pitchTenths, int leads, int userBandSize,
                             int userBandOffset, int userBandEnabled, int learn, int* xResults,
                             int* yResults, int* strength)
{
    CLeadRowMeasurement measurement(x1, y1, x2, y2, flag1, flag2, flag3, flag4, imageWidth,
                                    imageHeight, plane1, plane2, leadWidth, leadLength, pitchTenths,
                                    leads, userBandSize, userBandOffset, userBandEnabled);
    if (learn != 0)
        LearnPitch(type, measurement, flag4 != 0);
    measurement.Measure();
    if (strength != nullptr)
        *strength = measurement.GetBandContrast();
    if (xResults != nullptr)
        xResults[0] = measurement.GetRowOffsetX();
    if (yResults != nullptr)
        yResults[0] = measurement.GetRowOffsetY();
    // Slot 0 holds the row offsets, so lead i goes to slot i, matching the getters' numbering from
    // 1.
    for (int i = 1; i <= leads; ++i)
    {
        if (xResults != nullptr)
            xResults[i] = measurement.GetLeadX(i);
        if (yResults != nullptr)
            yResults[i] = measurement.GetLeadY(i);
    }
    return 0;
}

int get_soic_pitch()
{
    return kyv::components::component_context().soicPitch;
}
