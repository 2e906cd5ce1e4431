#pragma once
// Small parts the set-up windows share: a frame placed in twips, and the
// shared message box asked with the usual arguments.

#include <QGroupBox>
#include <QString>

namespace gui::SetupParts
{

QGroupBox* Frame(QWidget* parent, const char* name, int left, int top, int width, int height);
// The answer of the shared message box (a time-out closes it by itself).
int Box(const QString& prompt, int buttons, const QString& title, int timeOutMs = 0);

} // namespace gui::SetupParts
