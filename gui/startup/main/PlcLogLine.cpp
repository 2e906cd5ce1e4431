#include "gui/startup/main/PlcLogLine.h"

namespace gui
{

namespace
{

constexpr qsizetype kZone = 14;

// The line padded to the start of its next print zone.
void NextZone(QString& line)
{
    line = line.leftJustified((line.size() / kZone + 1) * kZone, u' ');
}

} // namespace

QString PlcLogLine(const QDateTime& when, const QString& text)
{
    QString line = when.toString(QStringLiteral("dd/MM/yyyy"));
    NextZone(line);
    line += when.toString(QStringLiteral("HH:mm:ss"));
    NextZone(line);
    return line + text;
}

} // namespace gui
