/*
 * Reads the placement file and keeps the older code's board description in step with it. Switching
 * to the .pls copy sets the file name first and then goes through the same load, which takes its
 * name from that setting.
 */
#include "engine/board/legacy/program/PlacementLoad.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/links/InspectionRunLink.h"
#include "engine/board/links/ResultsLink.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/links/FeatureOff.h"
#include "engine/frame/links/InspectionUnitLink.h"

#include <cstring>

int load_plx_file(int interactive)
{
    set_usable_view_size();
    const int read = read_plx_file(interactive);
    if (!inspection_unit_link().IsInspectionUnitActive())
        results_link().LoadBoardDescriptionForOlderCode(get_plx_file_name());
    return read;
}

int switch_to_pls_file()
{
    thePlacementTable.quiet = 1;
    set_plx_file_name(legacy_text::ReplaceExtension(get_view_file_name(), ".pls").c_str());
    const int read = load_plx_file(0);
    // A skip list that cannot be reloaded is reported as a feature that is off; the placement
    // read's result still stands.
    if (!inspection_run_link().ReloadSkipFile().has_value())
        KYV_FEATURE_OFF("switch_to_pls_file", "board", "skip list");
    return read;
}

int is_loc_view_file()
{
    // The prefix test is case-sensitive and looks at the first four characters.
    return thePlacementTable.location_file_mode &&
                   std::strncmp(get_view_file_name(), "loc_", 4) == 0
               ? 1
               : 0;
}

int save_shadow_graphics_if_on()
{
    return 0;
}
