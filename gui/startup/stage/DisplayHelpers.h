#pragma once
// The shared procedures of the module General that drive the engine's main
// display and XY stage from the GUI: jogging to a component, panning at the
// display's edges, the display's mouse pointer, zooming, single stage steps,
// clearing the display, saving the current image, and finding, setting and
// visiting fiducials.

#include <QString>

#include <optional>

class QWidget;

namespace gui::General
{

// How close to an edge of the view port (pixels) a point pans.
inline constexpr int kPanEdge = 50;

void JogToComponent(const QString& location, int designator, bool openEditor, bool showInformation,
                    std::optional<bool> updateAssistant = std::nullopt);

struct PanResult
{
    bool panned = false; // the point was at an edge and a move was asked for
    int dx = 0;          // display pixels the engine moved
    int dy = 0;
    int direction = -1; // when dragging: the direction asked
};
// A point of the view port within kPanEdge pixels of an edge pans the stage
// (or, while dragging or in action on failure, only the display). While
// dragging at most one move is asked per pass of the event loop.
PanResult JogXYTable(int x, int y, bool dragging);

// The display picture box's pointer for a mouse position (no engine call).
// The box carries its pointer as the properties "MousePointer" (0 default,
// 99 custom) and "MouseIcon" (the cursor number).
void SetDisplayMousePointer(float x, float y, QWidget& picture);
void SetMagnifyCursor(bool zoomIn);
void ZoomDisplay(int factor);
void DoMove(int direction, int moveSize);
void ClearDisplay();
void SaveImageInDir(const QString& proposedName);
void AutoCheckFiducial(int x, int y);
void SetFiducialAtPoint(int fiducial, int x, int y);
void GotoFiducial(int fiducial);
// After a fiducial failure the inspection is retried and the engineer's
// fiducial-failure window closed; in any other state nothing happens.
void RetryAfterFiducialFailure();

} // namespace gui::General
