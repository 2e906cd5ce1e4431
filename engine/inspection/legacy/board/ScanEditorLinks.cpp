// The board scan's answers to the component type editor: the machine's
// light type and switches, the current component's last measures, and the
// moves and inspections of its F-keys.

#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/algorithms/AlgResults.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanEngineLinks.h"
#include "engine/inspection/legacy/colourpick/ColourPickEditor.h"
#include "engine/inspection/legacy/gains/CameraGains.h"
#include "engine/inspection/legacy/navigation/ViewNavigation.h"
#include "engine/inspection/legacy/polarity/FreeFloatingPolarity.h"
#include "engine/inspection/legacy/split/LargeComponent.h"
#include "engine/inspection/legacy/views/SkipLists.h"
#include "engine/inspection/legacy/views/ViewProcessing.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/machineio/links/NeighbourLinks.h"

std::optional<TypeEditorFacts> BoardScanRunLink::EditorFacts()
{
    const ViewRoadState& road = scan_context().road;
    const OlderConfigSettings& config = older_config();
    TypeEditorFacts facts;
    facts.lightType = lighting_type;
    facts.areaCoverage = (road.dispatch.leadToPadCoverageFlag & 1) != 0;
    facts.colour = config.colourMachine != 0;
    facts.jointMvc = config.jointClassifierMode > 0;
    facts.trainingMode = training_modes_link().MvcTrainingMode().value_or(0);
    const AlgResults& results = road.component.results;
    facts.presence = results[kResultPresence];
    facts.topOffset = results[kResultEndOffset1];
    facts.bottomOffset = results[kResultEndOffset2];
    facts.horizontalOffset = results[kResultAcrossOffset];
    facts.skew = results[kResultSkew];
    facts.orientation = road.component.orientation;
    facts.counter = road.component.attemptCount;
    return facts;
}

std::optional<int> BoardScanRunLink::InspectCurrentComponent()
{
    set_component_gains();
    return inspect_component_now();
}

std::optional<int> BoardScanRunLink::GotoPreviousOfType(const std::string& type)
{
    return goto_previous_type(type);
}

std::optional<int> BoardScanRunLink::NextAlternativeType()
{
    next_alternative_type();
    return 0;
}

std::optional<int> BoardScanRunLink::NextPartialRow()
{
    newgotopartialrow();
    return 0;
}

std::optional<int> BoardScanRunLink::InspectLargeComponent(int moveFlag)
{
    return inspect_large_component(moveFlag);
}

std::optional<int> BoardScanRunLink::PrepareFfpBoxes(const std::string& component)
{
    if (ffp_box_exists(component) <= 0)
        return 0;
    // The boxes follow the edited records; the editor inspects afterwards,
    // with the flag down again.
    set_ffp_name(component);
    std::string reference = get_ffp_name() + "_ga";
    set_ffp_box_letter(reference, 0);
    set_ffp_flag(1);
    build_ffp_boxes(0);
    set_ffp_flag(0);
    return 1;
}

std::optional<int> BoardScanRunLink::WriteSkipFile()
{
    return write_skip_file();
}

std::optional<int> BoardScanRunLink::ColourScreenCommand(int code, const std::string&)
{
    // The colour list editor; the good and bad image sets and the colour
    // training mode are answered by the engine program, which sits above the
    // saved-image tools.
    if (code == 1003)
        return edit_global_colour_list();
    return InspectionRunLink::ColourScreenCommand(code, "");
}
