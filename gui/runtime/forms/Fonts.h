#pragma once
// The fonts the windows name, mapped onto the faces this system has: MS Sans
// Serif, Arial and Verdana onto the sans-serif faces, Times New Roman onto the
// serif face, Courier New onto the monospaced face.

#include <QFont>
#include <QString>

namespace gui
{

// The face that stands for a Windows font name (the name itself when it is
// not one of the mapped ones).
QString FaceFor(const QString& windowsName);
QFont WindowsFont(const QString& windowsName, double points, bool bold = false,
                  bool italic = false);

} // namespace gui
