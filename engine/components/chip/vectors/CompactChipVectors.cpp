/*
 * Runs the chip locator twice, on vram and then on vram2, picks a few of its measures into a small
 * vector and stores the classifier's answer as the presence. The first letter of the current
 * device type chooses the recipe: c adds the brightness at the chip's centre, r uses locator
 * measures alone, and other types are not measured. Both public forms go through Collect and
 * differ in the flag that selects the new or the old measure set. Type, name and presence limit
 * come from the current device and the scan context, so these must be set before the call.
 */
#include "engine/components/chip/vectors/CompactChipVectors.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/legacy/library/LibraryLookup.h"
#include "engine/components/chip/locator/ChipLocatorRun.h"
#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcLoad.h"
#include "engine/components/joints/measures/JointMeasures.h"
#include "engine/frame/log/Logger.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <string>
#include <utility>

namespace
{

constexpr kyv::log::Logger kCompactLog("inspection", LOG_LEVEL_GENERAL);
// The chip locator measures every chip as this type.
constexpr const char* kLocatorType = "r0805";
constexpr int kRulerLength = 20;

// The brightest sample of the ruler across the chip centre.
int CentreBrightness(int cx, int cy, int orientation)
{
    // The 20 samples begin 10 before the centre. At 90 or 270 degrees the ruler runs down a
    // column, otherwise along a row.
    std::array<int, kRulerLength> ruler{};
    if (orientation == 90 || orientation == 270)
        get_v_profiles_of_images(cx, cy - kRulerLength / 2, kRulerLength, ruler.data(), nullptr,
                                 nullptr, 1, 5, false);
    else
        get_h_profiles_of_images(cx - kRulerLength / 2, cy, kRulerLength, ruler.data(), nullptr,
                                 nullptr, 1, 5, false);
    return *std::max_element(ruler.begin(), ruler.end());
}

// The classifier values of a chip locator run on the image: the new or the
// old set.
ChipFeatureValues LocatorValues(bool fresh, AlgResults& results, int x1, int y1, int x2, int y2,
                                int orientation, unsigned char* image, int stretch, int followUp,
                                int dataSelector)
{
    // The locator is given no block to fill; its measures are fetched through chip_feature_block()
    // straight after the run, before another run can replace them.
    run_chip_locator(x1, y1, x2, y2, orientation, image, stretch, followUp, dataSelector, results,
                     0, kLocatorType);
    return fresh ? new_chip_feature_values(chip_feature_block())
                 : old_chip_feature_values(chip_feature_block());
}

// Measure m (1 to 10) of the values into slot s of the vector.
void Place(CompactChipVector& vector, const ChipFeatureValues& values,
           std::initializer_list<std::pair<int, int>> measureToSlot)
{
    // Measures count from 1 and slots from 0: the pair 6, 2 copies values[5] into vector[2].
    for (const auto& [measure, slot] : measureToSlot)
        vector[static_cast<std::size_t>(slot)] = values[static_cast<std::size_t>(measure - 1)];
}

// Builds the vector for one device and classifies it. The return value is 0 on every path; the
// outcome is in results and in the vector.
int Collect(bool fresh, AlgResults& results, int x1, int y1, int x2, int y2, int cx, int cy,
            int orientation, CompactChipVector& vector, int dataSelector)
{
    const char* function =
        fresh ? "collect_new_chip_feature_vector" : "collect_old_chip_feature_vector";
    kCompactLog.Entering(function, "Start New Chip Algorithm");
    // The recipes differ in how many slots they fill, so clearing first leaves the remaining ones
    // at 0 and free of values from an earlier call.
    vector.fill(0);
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    const char* current = GetCurDevType();
    // A null type becomes an empty string, which matches neither letter and so skips both the
    // locator and the classifier.
    const std::string type = current != nullptr ? current : "";
    const std::string& name = scan_context().road.dispatch.pcbDevName;
    // The presence limit is the starting value. It is passed to the classifier, and for a type
    // that is neither c nor r it is itself written as the presence, unless it is -1.
    int result = g.presenceLimit;
    const char letter = type.empty() ? '\0' : type[0];
    // Fixes the box, orientation and selector for both passes, so a recipe states just what
    // varies: stretch is 0 for capacitors and 1 for resistors, and followUp is 1 for the pass on
    // vram2.
    const auto run = [&](int stretch, int followUp, unsigned char* image)
    {
        return LocatorValues(fresh, results, x1, y1, x2, y2, orientation, image, stretch, followUp,
                             dataSelector);
    };
    if (letter == 'c')
    {
        const int bright = CentreBrightness(cx, cy, orientation);
        if (fresh)
        {
            // New capacitor vector: brightness in slot 0, two measures of the first pass in 1 and
            // 2, two of the second in 3 and 4. That is why the classifier is told 5, though the
            // log prints all eight slots.
            vector[0] = bright;
            kCompactLog.Line(function, "NEWCHIP MVCChipsFeatures ok for Cap");
            Place(vector, run(0, 0, vram), {{3, 1}, {6, 2}});
            Place(vector, run(0, 1, vram2), {{2, 3}, {3, 4}});
            kCompactLog.Line(
                function, "NEWCHIP Values passed to MVC %d %d %d %d %d %d %d %d For Cap", vector[0],
                vector[1], vector[2], vector[3], vector[4], vector[5], vector[6], vector[7]);
            result = mvc_classify(vector.data(), 5, name, type, result);
            kCompactLog.Line(function, "NEWCHIP MVC returned value %d For cap", result);
        }
        else
        {
            // The old capacitor vector keeps the brightness in slot 3, between the measures of the
            // first and second pass, and uses 7 slots. Slot order and count must match what the
            // classifier was taught.
            vector[3] = bright;
            Place(vector, run(0, 0, vram), {{1, 0}, {3, 1}, {6, 2}});
            Place(vector, run(0, 1, vram2), {{2, 4}, {3, 5}, {10, 6}});
            result = mvc_classify(vector.data(), 7, name, type, result);
        }
    }
    else if (letter == 'r')
    {
        if (fresh)
        {
            kCompactLog.Line(function, "NEWCHIP MVCChipsFeatures ok for Res");
            // The new resistor vector takes measures 1 to 6 of the first pass in order and
            // measures 2 and 3 of the second, filling all 8 slots.
            Place(vector, run(1, 0, vram), {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}});
            Place(vector, run(1, 1, vram2), {{2, 6}, {3, 7}});
            kCompactLog.Line(
                function, "NEWCHIP Values passed to MVC %d %d %d %d %d %d %d %d For Res", vector[0],
                vector[1], vector[2], vector[3], vector[4], vector[5], vector[6], vector[7]);
            result = mvc_classify(vector.data(), 8, name, type, result);
            kCompactLog.Line(function, "NEWCHIP MVC returned value %d For Res", result);
        }
        else
        {
            // The old resistor vector also fills 8 slots, but takes measures 6 and 9 in place of 4
            // to 6 and adds measure 10 of the second pass.
            Place(vector, run(1, 0, vram), {{1, 0}, {2, 1}, {3, 2}, {6, 3}, {9, 4}});
            Place(vector, run(1, 1, vram2), {{2, 5}, {3, 6}, {10, 7}});
            result = mvc_classify(vector.data(), 8, name, type, result);
        }
    }
    // An answer of -1 leaves the presence entry as it stood after the locator runs.
    if (result != -1)
        results[kResultPresence] = result;
    kCompactLog.Exiting(function, "Finished New Chip Algorithm");
    return 0;
}

} // namespace

int collect_new_chip_feature_vector(AlgResults& results, int x1, int y1, int x2, int y2, int cx,
                                    int cy, int orientation, CompactChipVector& vector,
                                    const std::array<int, 4>& /*filter*/, int dataSelector)
{
    return Collect(true, results, x1, y1, x2, y2, cx, cy, orientation, vector, dataSelector);
}

int collect_old_chip_feature_vector(AlgResults& results, int x1, int y1, int x2, int y2, int cx,
                                    int cy, int orientation, CompactChipVector& vector,
                                    const std::array<int, 4>& /*filter*/, int dataSelector)
{
    return Collect(false, results, x1, y1, x2, y2, cx, cy, orientation, vector, dataSelector);
}

// Chooses the form by the classifier's feature-set flag. The vector is local and dropped on
// return, so the caller gets the outcome through results; the return value 1 does not depend on
// it.
int collect_chip_feature_vector(AlgResults& results, int x1, int y1, int x2, int y2,
                                int orientation, int cx, int cy, int dataSelector)
{
    std::array<int, 4> filter{};
    get_cur_raw_filt_data_mask(filter.data(), 0);
    CompactChipVector vector{};
    display_set_colour(2);
    if (get_mvc_new_feature_set() != 0)
        collect_new_chip_feature_vector(results, x1, y1, x2, y2, cx, cy, orientation, vector,
                                        filter, dataSelector);
    else
        collect_old_chip_feature_vector(results, x1, y1, x2, y2, cx, cy, orientation, vector,
                                        filter, dataSelector);
    return 1;
}
