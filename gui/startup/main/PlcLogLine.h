#pragma once
// A line of the PLC diagnostics log: the date, the time at the start of the
// next 14-character print zone, and the text at the start of the zone after
// it. Date "dd/MM/yyyy", time "HH:mm:ss", whatever the machine's locale.

#include <QDateTime>
#include <QString>

namespace gui
{

QString PlcLogLine(const QDateTime& when, const QString& text);

} // namespace gui
