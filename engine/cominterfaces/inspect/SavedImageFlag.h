#pragma once
// Whether saved component images are being inspected (InspectImage,
// InspectImages): the inspectors read it through their stored-images link
// (SavedImagesForInspectors) to take stored images in place of live ones.
// The engine has one, in the interface objects' services record.

#include <atomic>

namespace kyv::cominterfaces
{

class SavedImageFlag
{
public:
    void Set(bool inspecting) { inspecting_.store(inspecting); }
    bool IsSet() const { return inspecting_.load(); }

private:
    std::atomic<bool> inspecting_{false};
};

} // namespace kyv::cominterfaces
