/*
 * Holds the lock, the replaceable loaders and the flag handling for saved-image inspections. A
 * load runs inside a SavedImageLoadScope, and the inspectors read the flags it sets through
 * SavedImagesForInspectors.
 */
#include "engine/cominterfaces/inspect/SavedImageInspection.h"

#include "engine/board/legacy/library/InFilesFlag.h"
#include "engine/components/saved/BatchImageLoader.h"
#include "engine/inspection/legacy/images/SavedImageLoader.h"

namespace
{

// Filled by position as one, batch, listed; the first two share a type, so a swap would compile.
SavedImageLoaders EngineLoaders()
{
    return {[](const std::string& path) { return load_saved_component_image(path, 0, 0, 0); },
            [](const std::string& path) { return load_component_image_for_batch(path, 0, 0, 0); },
            [] { return inspect_listed_images(); }};
}

} // namespace

std::mutex& saved_image_inspection_lock()
{
    static std::mutex lock;
    return lock;
}

SavedImageLoaders& saved_image_loaders()
{
    static SavedImageLoaders loaders = EngineLoaders();
    return loaders;
}

// Assigns into the same object, so references from saved_image_loaders stay valid.
void reset_saved_image_loaders()
{
    saved_image_loaders() = EngineLoaders();
}

SavedImageLoadScope::SavedImageLoadScope(kyv::cominterfaces::SavedImageFlag& inspecting,
                                         bool inFiles)
    : inspecting_(inspecting), inFiles_(inFiles)
{
    inspecting_.Set(true);
    if (inFiles_)
        set_in_files(1);
}

// Runs on exceptions too. It clears the flags instead of restoring them, so scopes must not nest.
SavedImageLoadScope::~SavedImageLoadScope()
{
    inspecting_.Set(false);
    if (inFiles_)
        set_in_files(0);
}

std::optional<bool> SavedImagesForInspectors::HasStoredImageNames()
{
    return get_in_files() != 0;
}

bool SavedImagesForInspectors::InspectingImageFiles()
{
    return inspecting_.IsSet();
}
