#pragma once
// Where the device editor opens: its top, left and width kept between runs
// in the settings store, the height fixed. The values are of the whole
// window, its frame included (where a window manager draws one), as older
// installations stored them. A stored value that is not a whole number in
// range is ignored and its default used, so a damaged setting never keeps
// the window from loading.

#include <QRect>
#include <QSize>

class QWidget;

namespace gui
{

inline constexpr int kDeviceEditorHeight = 11175;  // twips, always
inline constexpr int kDeviceEditorMinWidth = 5625; // twips
inline constexpr const char* kDeviceEditorApplication = "Kyvora\\Rw-38";
inline constexpr const char* kDeviceEditorSection = "DeviceEditorSettings";

// The placement to open at (twips), from the window's size before it is
// placed and the screen's size. Without stored values: left edge, centred
// vertically, the current width. The width is raised to the minimum and the
// height is always kDeviceEditorHeight.
QRect StoredDeviceEditorPlacement(QSize current, QSize screen);

// Writes "Top", "Left", "Width2" and "Height" as decimal twips.
void SaveDeviceEditorPlacement(const QRect& placement);

// The window's own area (twips) that gives a whole window of this size
// around the frame (the frame's widths added across and down; none without
// a window manager), the whole width raised to the minimum and the whole
// height held at kDeviceEditorHeight.
QSize DeviceEditorAreaFor(int wholeWidth, QSize frame);

// The window's whole placement (twips): its frame's top left corner and its
// size with the frame.
QRect DeviceEditorWholePlacement(const QWidget& window);
// Places the window by its whole placement (twips): the frame's corner at
// the placement's, the area holding the rules of DeviceEditorAreaFor.
void PlaceDeviceEditor(QWidget& window, const QRect& whole);

} // namespace gui
