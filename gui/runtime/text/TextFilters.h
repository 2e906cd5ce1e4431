#pragma once
// Character checks shared by the windows that turn typed or engine texts
// into fields of a file line or into file names.

#include <QChar>
#include <QString>
#include <QStringView>

namespace gui
{

// A blank, tab, line break or other control or format character: any of
// them would split or end a field of a text line.
bool IsBlankOrControl(QChar c);

// The text without its control characters and without the characters of
// `removed` (separators a file name or a heading must not hold).
QString WithoutControlsOr(const QString& text, QStringView removed);

} // namespace gui
