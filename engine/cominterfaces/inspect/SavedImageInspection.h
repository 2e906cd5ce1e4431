#pragma once
// The state the saved-image inspections of the inspect interface share: the
// lock that keeps two of these inspections apart (they share the older code's
// current component and in-files flag) and the loaders they call, which a
// test may replace. The flag that saved images are being inspected is the
// services record's SavedImageFlag.

#include "engine/cominterfaces/inspect/SavedImageFlag.h"
#include "engine/inspection/links/InspectorLinks.h"

#include <functional>
#include <mutex>
#include <string>

// Held by each saved-image inspection for its whole run.
std::mutex& saved_image_inspection_lock();

struct SavedImageLoaders
{
    // One image as the current component, inspected by the unit.
    std::function<int(const std::string& path)> one;
    // One image gathered for the batch.
    std::function<int(const std::string& path)> batch;
    // The gathered batch inspected: 1, or 0 when the board lacks a component.
    std::function<int()> listed;
};
// The engine's loaders unless a test set others.
SavedImageLoaders& saved_image_loaders();
void reset_saved_image_loaders();

// While both flags are set, for the length of one load: the inspection flag
// always, the in-files flag when asked.
class SavedImageLoadScope
{
public:
    SavedImageLoadScope(kyv::cominterfaces::SavedImageFlag& inspecting, bool inFiles);
    ~SavedImageLoadScope();
    SavedImageLoadScope(const SavedImageLoadScope&) = delete;
    SavedImageLoadScope& operator=(const SavedImageLoadScope&) = delete;

private:
    kyv::cominterfaces::SavedImageFlag& inspecting_;
    bool inFiles_;
};

// The inspectors' answers: saved images are inspected while the flag is
// set, and the stored images come from files while the in-files flag is.
class SavedImagesForInspectors : public StoredImagesLink
{
public:
    explicit SavedImagesForInspectors(const kyv::cominterfaces::SavedImageFlag& inspecting)
        : inspecting_(inspecting)
    {
    }
    std::optional<bool> HasStoredImageNames() override;
    bool InspectingImageFiles() override;

private:
    const kyv::cominterfaces::SavedImageFlag& inspecting_;
};
