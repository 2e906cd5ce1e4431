#include "engine/cominterfaces/inspect/InspectState.h"

std::atomic<bool> theInspectingSavedImages{false};

InspectTilingState& inspect_tiling_state()
{
    static InspectTilingState state;
    return state;
}

LinkInstallation<StoredImagesLink> install_saved_image_inspection_answer()
{
    static SavedImageInspectionAnswer answer;
    return install_stored_images_link(answer);
}
