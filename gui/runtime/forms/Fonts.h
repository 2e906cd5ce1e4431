#pragma once
// The fonts the windows name, mapped onto the faces this system has: MS Sans
// Serif, Tahoma and Arial onto Liberation Sans (Arial's metrics), Verdana onto
// DejaVu Sans, Times New Roman onto the serif face, Courier New onto the
// monospaced face (scripts/setup-deps installs them).
//
// A window's controls stand where the design put them in twips, 15 to a
// pixel (Twips.h), so its fonts are sized in the same pixels: a point is
// 96/72 pixel whatever dots per inch the platform reports, and a text keeps
// its size against the control it was designed to fit. A window that names
// no font has the design's own default, MS Sans Serif at 8.25 points (11
// pixels), and not the platform's default face and size, which are wider.

#include <QFont>
#include <QString>

namespace gui
{

// The face that stands for a Windows font name (the name itself when it is
// not one of the mapped ones).
QString FaceFor(const QString& windowsName);
// Pixels of a size in points at the design's 96 dots per inch.
int PointsToPixels(double points);
QFont WindowsFont(const QString& windowsName, double points, bool bold = false,
                  bool italic = false);
// The font of a window and its controls unless the design names another.
QFont DesignFont();

} // namespace gui
