#pragma once
// The loaded board's inspection plan drawn on the engine's display: for
// every panel its cached plan, or one generated only for the drawing, is
// handed to a ResultOverlay. The image overlay adds a centred picture of the
// located text in the display's lower left quarter and a cross at the
// display's centre.

#include <functional>
#include <memory>
#include <optional>
#include <string>

class AcquisitionPlan;
class BoardInfo;
class CBaseDisplay;
class ResultOverlay;

// Where the drawing takes its plans from: the unit's cached plan of a panel
// index (null when none), and a new plan of a panel index made with that
// panel's inclusion list (null when it cannot be made).
struct OverlayPlanSource
{
    std::function<const AcquisitionPlan*(int panelIndex)> cached;
    std::function<std::unique_ptr<AcquisitionPlan>(int panelIndex)> generate;
};

// What the overlay draws: drawA asks for the results, drawB is the path
// mode, text a location name ("RefDes" for the reference designators),
// option the box style; scale zooms the plan drawing.
struct OverlayRequest
{
    int drawA = 0;
    int drawB = 0;
    std::string text;
    int option = 0;
    bool centred = false;
    bool notFirst = false;
    double scale = 1.0;
};

// A panel name as its number: the whole text in decimal; nothing otherwise.
std::optional<int> PanelNumberOf(const std::string& name);

// Makes panel `number` the board's current one; a number above the panel
// count, or negative, makes panel 0 current.
void MakePanelCurrent(BoardInfo& board, int number);

// Draws every panel's plan into `overlay` (one panel unless the board has
// numbered panels). A panel whose name is not a whole number is skipped
// with a log line. False, with "Error generating InspectionPlan", at the
// first panel without a plan; the panels before it stay drawn. The board's
// current panel is the same afterwards; cached plans stay in the cache,
// generated ones are freed after their panel.
bool GenerateOverlay(ResultOverlay& overlay, BoardInfo& board, const OverlayPlanSource& plans,
                     const OverlayRequest& request);

// GenerateOverlay, then the overlay's refresh.
bool DrawPlanOverlay(ResultOverlay& overlay, BoardInfo& board, const OverlayPlanSource& plans,
                     const OverlayRequest& request);

// The centred picture, then (when it was drawn) the plan at half scale, then
// the cross at the centre of the overlay's display and the refresh. The
// result of the last GenerateOverlay.
bool DrawImageOverlay(ResultOverlay& overlay, BoardInfo& board, const OverlayPlanSource& plans,
                      int drawA, int drawB, const std::string& text, int option);
