/*
 * Connects the polarity checks to the rest of the engine in two ways. While a PolarityForEngine
 * object lives, the shared step table and the bus function table hold lambdas that forward to the
 * orientation and free-floating polarity functions. The link methods below it forward straight to
 * the free-floating polarity functions and do not depend on that object. No polarity is measured
 * here: the code adapts arguments, null pointers and result types.
 */
#include "engine/inspection/legacy/polarity/PolarityForEngine.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/algorithms/InspAlgFunctionTable.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/polarity/FreeFloatingPolarity.h"
#include "engine/inspection/legacy/polarity/Orientation.h"

#include "engine/board/plx/PlacementTable.h"

PolarityForEngine::PolarityForEngine()
{
    // The table is taken by reference, so these assignments change the one the dispatch reads. The
    // integer result of check_ofs_orientation is dropped, and a failed check reaches the caller
    // through skew alone.
    OlderRoadSteps& steps = older_road_steps();
    steps.checkOfsOrientation = [](const std::string& type, int ori, int cx, int cy, int h, int t,
                                   int b, int* skew, int dsp)
    { check_ofs_orientation(type, ori, cx, cy, h, t, b, skew, dsp); };
    // The dispatch hands mode 0; the box's mode follows the type editor.
    steps.checkFfpOrientation = [](int cx, int cy, const std::string& name, const std::string& type,
                                   AlgResults& results, int ori, int)
    { check_ffp_orientation(cx, cy, name, type, results, ori, ffp_dispatch_mode()); };
    steps.isFreeFloatingPolarity = [](const std::string& name)
    { return is_ffp_component(name) != 0; };
    insp_alg_function_table_entries().getOrientationMeasures = [](int* out5)
    {
        // A null array is ignored, so a request without room for the five words writes nothing.
        if (out5 != nullptr)
            get_orientation_measures(out5);
    };
}

PolarityForEngine::~PolarityForEngine()
{
    // Both tables are shared, so a second object alive at this moment would lose its steps too.
    // Keep one at a time.
    OlderRoadSteps& steps = older_road_steps();
    steps.checkOfsOrientation = {};
    steps.checkFfpOrientation = {};
    steps.isFreeFloatingPolarity = {};
    insp_alg_function_table_entries().getOrientationMeasures = {};
}

std::optional<bool> BoardScanRunLink::IsFfpComponent(const std::string& name)
{
    return is_ffp_component(name) != 0;
}

std::optional<int> BoardScanRunLink::FfpComponentSize(const std::string& name, int angle, int* w,
                                                      int* h)
{
    // Locals take the size, so a caller may pass null for either side it does not need. Both start
    // at 0.
    int width = 0, height = 0;
    const int result = get_ffp_comp_size(name, angle, &width, &height);
    if (w != nullptr)
        *w = width;
    if (h != nullptr)
        *h = height;
    return result;
}

std::optional<int> BoardScanRunLink::SetupFreeFloatingPolarity(const std::string& name)
{
    // The setup works on a placement record, so the name is looked up first. An unknown name gives
    // a filled optional holding -1, not an empty one.
    const int index = find_plx_device(name.c_str());
    if (index < 0)
        return -1;
    return setup_free_floating_polarity(thePlacementTable.devs[static_cast<std::size_t>(index)]);
}

int ScanForResults::EvaluateFfpPolarity(int g, int r1, int r2, int r3, const std::string& type,
                                        int record, int* skew)
{
    return evaluate_ffp_polarity(g, r1, r2, r3, type, record, skew);
}
