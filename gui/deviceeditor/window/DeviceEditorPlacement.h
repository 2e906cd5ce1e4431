#pragma once
// Where the device editor opens: its top, left and width kept between runs
// in the settings store, the height fixed. A stored value that is not a
// whole number in range is ignored and its default used, so a damaged
// setting never keeps the window from loading.

#include <QRect>
#include <QSize>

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

} // namespace gui
