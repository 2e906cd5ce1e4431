#pragma once
// The engine's description of the loaded board program: name, fiducials,
// panels, locations with their search areas, and the part numbers and
// shapes that group the locations. Filled by a BoardInfoSource, then read by
// planning, inspection, results and the COM data interfaces.
//
// The containers are deques: elements appended later never move the ones
// already there, so the links between elements stay valid while a board is
// filled (and AddLocations appends). A BoardInfo is not copyable.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/board/BoardElements.h"

class BoardInfo;

class BoardInfoSource
{
public:
    virtual ~BoardInfoSource() = default;

    virtual bool Load(BoardInfo& board, bool forceAutoBridge) = 0;
    // Recomputes the search areas of the locations of one type (mode 0) or of
    // all of them (mode 1).
    virtual bool ComputeSearchAreas(std::deque<Location>& locations, const std::string& typeName,
                                    int mode) = 0;
    virtual bool IsAutoBridgeActive() const = 0;
    virtual bool IsAutoBridgeLocation(Location location) = 0;
};

class BoardInfo
{
public:
    BoardInfo() = default;
    BoardInfo(const BoardInfo&) = delete;
    BoardInfo& operator=(const BoardInfo&) = delete;
    ~BoardInfo();

    bool Load(bool forceAutoBridge);
    // Empties locations, panels, part numbers and shapes; keeps the fiducials.
    void Clear();

    void SetName(const std::string& name) { Name = name; }
    std::deque<Fiducial>& GetFiducials() { return Fiducials; }
    void SetThreeFiducials(bool flag) { ThreeFiducials = flag; }
    bool IsPanelNumbered() const { return PanelNumbered; }
    // n outside 0 .. panels - 1 becomes 0.
    void SetCurrentPanel(int n);
    Panel* panel_vector_at(int index);

    // Rectangles in camera coordinates over every panel, or the current one.
    // False when the first (current) panel has no locations, when there is
    // no such panel, or when no camera geometry is installed.
    bool GetFirstPanelRect(std::int32_t* x1, std::int32_t* y1, std::int32_t* x2, std::int32_t* y2,
                           std::int32_t marginX, std::int32_t marginY, bool panelOnly);
    bool GetCurrentPanelRect(std::int32_t* x1, std::int32_t* y1, std::int32_t* x2, std::int32_t* y2,
                             std::int32_t marginX, std::int32_t marginY, bool panelOnly);

    // The runs a board inspection hands to the inspection unit: one per
    // panel when the panels carry their own fiducials, else one over the
    // whole board.
    int InspectionPanelRuns() const;
    // Drops from every panel's own list the locations of other panels that a
    // whole-board plan appended to it.
    void KeepOwnPanelLocations();

    // Appends copies of the locations and relinks every element list.
    void AddLocations(const std::vector<Location>& locations);
    // The same, under the name the PAS plan generator uses for its location
    // copies. The locations live in a deque, so appending leaves every
    // reference and pointer to an existing Location valid (the inspection
    // unit's requested list, the plans' points); only the panels', shapes'
    // and part numbers' lists are rebuilt.
    void ReplaceLocations(const std::vector<Location>& locations) { AddLocations(locations); }

    void DestroyFiducials();
    void DestroyPanels();
    void DestroyLocations();
    void DestroyElements();

    std::string Name;
    BoardInfoSource* Source = nullptr; // not owned
    std::deque<Fiducial> Fiducials;
    std::deque<Panel> Panels;
    std::deque<Location> Locations;
    std::deque<PartNumber> PartNumbers;
    std::deque<Shape> Shapes;
    bool Loaded = false;
    bool ThreeFiducials = false;
    std::string CurrentPanelName = "1";
    bool PanelNumbered = false;
    // The panels come from the placement file's "O" (panel offset) lines.
    bool PanelsFromOffsetLines = false;
    bool RealLocalFiducials = false;
    bool CaTypes = false;
    bool UseExtendedAreas = false;
    // The board's own inspection-sampling settings are still to be applied:
    // set by every load, cleared by the plan generator once it has read them.
    bool SamplingPending = false;
    // Plan the current panel's own locations only; when clear the plan
    // generator adds the other panels' locations to the current panel's list.
    bool CurrentPanelOnly = false;

private:
    struct Rect
    {
        std::int32_t* x1;
        std::int32_t* y1;
        std::int32_t* x2;
        std::int32_t* y2;
    };
    bool DecideExtendedAreas();
    bool AddPanelRect(Rect rect, const std::string& panelName, std::int32_t marginX,
                      std::int32_t marginY, bool panelOnly);
    bool StartRectFromFirstLocation(const Panel& panel, Rect rect) const;
};
