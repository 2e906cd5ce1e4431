/*
 * Loads and clears a board description, keeps the pointer lists between its locations and their
 * groups, and computes panel rectangles in camera coordinates. Load resets the panel state and
 * lets Source fill the containers; AddLocations appends locations and rebuilds the lists. The
 * rectangle methods first settle UseExtendedAreas, then start from one location and grow over the
 * rest. They need the camera geometry link and return false without it.
 */
#include "engine/board/BoardInfo.h"

#include <algorithm>
#include <cctype>

#include "engine/board/links/BoardCameraGeometry.h"
#include "engine/board/links/PartNumberAssignmentLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/registry/RootPaths.h"

namespace
{

struct CameraPoint
{
    std::int32_t x;
    std::int32_t y;
};

// x and y are by-value copies that CadToCamera changes in place. The casts cut toward zero, so
// 12.9 becomes 12 and -0.5 becomes 0.
CameraPoint ToCamera(const BoardCameraGeometry& geometry, double x, double y)
{
    geometry.CadToCamera(x, y);
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

} // namespace

BoardInfo::~BoardInfo()
{
    DestroyFiducials();
    DestroyPanels();
    DestroyLocations();
    DestroyElements();
}

// The panel state is reset even when there is no source, in which case the call returns false.
bool BoardInfo::Load(bool forceAutoBridge)
{
    ThreeFiducials = false;
    CurrentPanelName = "0";
    PanelNumbered = false;
    PanelsFromOffsetLines = false;
    if (Source == nullptr)
    {
        return false;
    }
    const bool loaded = Source->Load(*this, forceAutoBridge);
    // Sampling is marked pending and the part number link is called whether or not the load
    // succeeded; the caller learns the outcome only from the return value.
    SamplingPending = true;
    part_number_assignment_link().AfterLoad(*this, *Source);
    return loaded;
}

// Empties locations, panels, part numbers and shapes, and resets the same panel state as Load. The
// board's own Fiducials are not touched, unlike in the destructor.
void BoardInfo::Clear()
{
    DestroyLocations();
    DestroyPanels();
    DestroyElements();
    ThreeFiducials = false;
    CurrentPanelName = "0";
    PanelNumbered = false;
    PanelsFromOffsetLines = false;
}

void BoardInfo::SetCurrentPanel(int n)
{
    // An index out of range selects panel 0: with three panels, 3 and -1 both give "0". The panel
    // is remembered by name, so later lookups rely on panels being named by their number.
    if (n < 0 || n >= static_cast<int>(Panels.size()))
    {
        n = 0;
    }
    CurrentPanelName = std::to_string(n);
}

Panel* BoardInfo::panel_vector_at(int index)
{
    if (index < 0 || index >= static_cast<int>(Panels.size()))
    {
        return nullptr;
    }
    return &Panels[static_cast<size_t>(index)];
}

// An off-line station uses the extended areas without asking the camera geometry. Otherwise a
// missing geometry means the normal search areas.
bool BoardInfo::DecideExtendedAreas()
{
    const BoardCameraGeometry* geometry = board_camera_geometry();
    UseExtendedAreas =
        RunsAsOffLineStation() || (geometry != nullptr && geometry->IsSavingScansOfTypeZero());
    return UseExtendedAreas;
}

// Rect carries the caller's pointers, so writing through this by-value copy fills the caller's
// four numbers. UseExtendedAreas must be decided before the call, and on false nothing has been
// written.
bool BoardInfo::StartRectFromFirstLocation(const Panel& panel, Rect rect) const
{
    const BoardCameraGeometry* geometry = board_camera_geometry();
    if (panel.Elements.empty() || geometry == nullptr)
    {
        return false;
    }
    const Location& first = *panel.Elements.front();
    const CameraPoint topLeft =
        ToCamera(*geometry, first.GetRoiX1(UseExtendedAreas), first.GetRoiY1(UseExtendedAreas));
    const CameraPoint bottomRight =
        ToCamera(*geometry, first.GetRoiX2(UseExtendedAreas), first.GetRoiY2(UseExtendedAreas));
    *rect.x1 = topLeft.x;
    *rect.y1 = topLeft.y;
    *rect.x2 = bottomRight.x;
    *rect.y2 = bottomRight.y;
    return true;
}

// Grows a rectangle that must already hold valid values, since the edges are only compared with
// what is there. A panel that is unknown or has no locations returns false and leaves the
// rectangle unchanged.
bool BoardInfo::AddPanelRect(Rect rect, const std::string& panelName, std::int32_t marginX,
                             std::int32_t marginY, bool panelOnly)
{
    Panel* panel = FindNamedElement(Panels, panelName);
    const BoardCameraGeometry* geometry = board_camera_geometry();
    if (panel == nullptr || geometry == nullptr)
    {
        return false;
    }
    DecideExtendedAreas();
    if (panel->Elements.empty())
    {
        return false;
    }
    // The first point is compared only with the low edges and the second only with the high ones,
    // so callers must pass a low corner and a high corner.
    auto widen = [&](CameraPoint a, CameraPoint b)
    {
        *rect.x1 = std::min(*rect.x1, a.x);
        *rect.y1 = std::min(*rect.y1, a.y);
        *rect.x2 = std::max(*rect.x2, b.x);
        *rect.y2 = std::max(*rect.y2, b.y);
    };
    for (const Location* location : panel->Elements)
    {
        widen(ToCamera(*geometry, location->GetRoiX1(UseExtendedAreas),
                       location->GetRoiY1(UseExtendedAreas)),
              ToCamera(*geometry, location->GetRoiX2(UseExtendedAreas),
                       location->GetRoiY2(UseExtendedAreas)));
    }
    if (!panelOnly)
    {
        // A panel without local fiducials gets its list rebuilt from the board fiducials, shifted
        // by its offset: a reference at X 1000 with OffsetX 5000 lands at 6000. Clearing first
        // keeps repeated calls from piling up duplicates. Panels with local fiducials keep their
        // own list.
        if (panel->HasLocalFiducials == 0)
        {
            panel->Fiducials.clear();
            for (const Fiducial* reference : panel->FiducialRefs)
            {
                Fiducial moved = *reference;
                moved.X += panel->OffsetX;
                moved.Y += panel->OffsetY;
                panel->Fiducials.push_back(moved);
            }
        }
        if (!panel->Fiducials.empty())
        {
            // Fiducials come in no set order, so they are first reduced to a low and a high
            // corner, as widen requires. Starting from the first one avoids a made-up initial
            // value that could stretch the rectangle.
            const CameraPoint first =
                ToCamera(*geometry, panel->Fiducials.front().X, panel->Fiducials.front().Y);
            CameraPoint low = first;
            CameraPoint high = first;
            for (const Fiducial& fiducial : panel->Fiducials)
            {
                const CameraPoint p = ToCamera(*geometry, fiducial.X, fiducial.Y);
                low = {std::min(low.x, p.x), std::min(low.y, p.y)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y)};
            }
            widen(low, high);
        }
    }
    *rect.x1 -= marginX;
    *rect.y1 -= marginY;
    *rect.x2 += marginX;
    *rect.y2 += marginY;
    return true;
}

bool BoardInfo::GetCurrentPanelRect(std::int32_t* x1, std::int32_t* y1, std::int32_t* x2,
                                    std::int32_t* y2, std::int32_t marginX, std::int32_t marginY,
                                    bool panelOnly)
{
    const Panel* panel = FindNamedElement(Panels, CurrentPanelName);
    if (panel == nullptr)
    {
        return false;
    }
    // Has to run before the start rectangle, which reads UseExtendedAreas; otherwise the first
    // location could be measured by its other area.
    DecideExtendedAreas();
    const Rect rect{x1, y1, x2, y2};
    if (!StartRectFromFirstLocation(*panel, rect))
    {
        return false;
    }
    return AddPanelRect(rect, panel->Name, marginX, marginY, panelOnly);
}

// Despite its name, covers all panels, with the first panel's first location as the start. That
// panel must have a location, or the call returns false; later panels without locations are passed
// over.
bool BoardInfo::GetFirstPanelRect(std::int32_t* x1, std::int32_t* y1, std::int32_t* x2,
                                  std::int32_t* y2, std::int32_t marginX, std::int32_t marginY,
                                  bool panelOnly)
{
    if (Panels.empty())
    {
        return false;
    }
    DecideExtendedAreas();
    const Rect rect{x1, y1, x2, y2};
    if (!StartRectFromFirstLocation(Panels.front(), rect))
    {
        return false;
    }
    for (const Panel& panel : Panels)
    {
        AddPanelRect(rect, panel.Name, marginX, marginY, panelOnly);
    }
    return true;
}

int BoardInfo::InspectionPanelRuns() const
{
    // With four panels this gives 4 runs when RealLocalFiducials is set, and otherwise 1 for the
    // whole board.
    return RealLocalFiducials ? static_cast<int>(Panels.size()) : 1;
}

void BoardInfo::KeepOwnPanelLocations()
{
    for (Panel& panel : Panels)
    {
        // Drops only the pointers to locations that belong to another panel or to none; the
        // locations themselves stay in Locations.
        std::erase_if(panel.Elements, [&panel](const Location* location)
                      { return location->ContainingPanel != &panel; });
    }
}

// The incoming locations are copied, but their panel, shape and part number pointers are kept as
// given, so these must already point into this BoardInfo's containers.
void BoardInfo::AddLocations(const std::vector<Location>& locations)
{
    // The loop below relinks every location, old and new, so the lists must be emptied first or
    // the old ones would appear twice.
    for (Panel& panel : Panels)
    {
        panel.Elements.clear();
    }
    for (PartNumber& partNumber : PartNumbers)
    {
        partNumber.Elements.clear();
    }
    for (Shape& shape : Shapes)
    {
        shape.Elements.clear();
    }
    Locations.insert(Locations.end(), locations.begin(), locations.end());
    // Pointers are taken from the stored elements after the insert, not from the caller's vector,
    // which may go away. Appending to a deque leaves existing elements where they are. A null link
    // just keeps the location out of that group.
    for (Location& location : Locations)
    {
        if (location.ContainingPanel != nullptr)
        {
            location.ContainingPanel->Elements.push_back(&location);
        }
        if (location.ParentShape != nullptr)
        {
            location.ParentShape->Elements.push_back(&location);
        }
        if (location.ParentPartNumber != nullptr)
        {
            location.ParentPartNumber->Elements.push_back(&location);
        }
    }
}

void BoardInfo::DestroyFiducials()
{
    // Swapping with an empty temporary frees the deque's memory at once, while clear() may keep
    // some of it. The other Destroy methods do the same.
    std::deque<Fiducial>().swap(Fiducials);
}

void BoardInfo::DestroyPanels()
{
    std::deque<Panel>().swap(Panels);
}

void BoardInfo::DestroyLocations()
{
    // Pointers to these locations in the Elements lists dangle from here on, so the groups must be
    // destroyed or relinked before anyone follows them.
    std::deque<Location>().swap(Locations);
}

void BoardInfo::DestroyElements()
{
    std::deque<PartNumber>().swap(PartNumbers);
    std::deque<Shape>().swap(Shapes);
}
