/*
 * Connects the older road's image saving and drawing functions to two shared sets of callbacks,
 * the dispatch steps and the algorithm function table, for as long as one object lives. The
 * constructor fills the entries and the destructor empties them. The same object is installed as
 * the box result link, through which result saving and the error-text setting are asked for.
 */
#include "engine/inspection/legacy/images/ImageSavingForEngine.h"

#include "engine/inspection/legacy/algorithms/DispatchSteps.h"
#include "engine/inspection/legacy/algorithms/InspAlgFunctionTable.h"
#include "engine/inspection/legacy/images/ColourPlanes.h"
#include "engine/inspection/legacy/images/ComponentImages.h"
#include "engine/inspection/legacy/images/ErrorImages.h"
#include "engine/inspection/legacy/images/ResultDrawing.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"

#include "engine/frame/legacy/config/OlderConfig.h"

ImageSavingForEngine::ImageSavingForEngine() : installed_(install_box_result_link(*this))
{
    // The lambdas unpack the dispatch box into plain corner coordinates, so the saving and drawing
    // functions need not know the box type.
    OlderRoadSteps& steps = older_road_steps();
    steps.saveComponentImage =
        [](const DispatchBox& last, int ori, const std::string& name, const std::string& type)
    { save_dispatch_component_image(last.x1, last.y1, last.x2, last.y2, ori, name, type); };
    steps.drawComponentOutline =
        [](const std::string& type, int ori, const DispatchBox& box, int h, int t, int b)
    { comp_draw_module(type, ori, box.x1, box.y1, box.x2, box.y2, h, t, b); };
    steps.saveComponentToSavedImages =
        [](const std::string& name, const std::string& boardFile, int x1, int y1, int x2, int y2)
    { save_component_to_saved_images(name, boardFile, x1, y1, x2, y2); };
    steps.selectColourMeasurePlane = [] { select_colour_measure_plane(); };
    steps.restoreGreyAfterColourMeasure = [](const DispatchBox& box)
    { redisplay_and_reset_colour_image_if_required(box.x1, box.y1, box.x2, box.y2); };

    // A field added here must also be cleared in the destructor, or its callback outlives this
    // object.
    InspAlgFunctionTable& table = insp_alg_function_table_entries();
    table.saveComponentImageAs = save_component_image_as;
    table.updateLastBox = [](int sm) { update_last_box(sm); };
    table.inspectListedImages = inspect_listed_images;
    table.loadSavedComponentImage = load_saved_component_image;
}

ImageSavingForEngine::~ImageSavingForEngine()
{
    // This body runs before the member installed_ is destroyed, so the callbacks are emptied while
    // the box result link is still installed.
    OlderRoadSteps& steps = older_road_steps();
    steps.saveComponentImage = {};
    steps.drawComponentOutline = {};
    steps.saveComponentToSavedImages = {};
    steps.selectColourMeasurePlane = {};
    steps.restoreGreyAfterColourMeasure = {};
    InspAlgFunctionTable& table = insp_alg_function_table_entries();
    table.saveComponentImageAs = {};
    table.updateLastBox = {};
    table.inspectListedImages = {};
    table.loadSavedComponentImage = {};
}

std::optional<BoxResultAnswer> ImageSavingForEngine::SaveBoxResultAndImage(const BoxResult& result)
{
    return save_box_result_and_image(result);
}

// Read from the configuration at each call and not kept here.
std::optional<int> ImageSavingForEngine::ErrorTextImageSetting()
{
    return older_config().savedImageSeventh;
}
