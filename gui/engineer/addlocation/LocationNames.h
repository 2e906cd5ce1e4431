#pragma once
// The rules of the add-location window on texts alone: the part-number code
// that carries a pad's size ("P0120X0080F090" for X 120, Y 80 and fill 90
// micrometres and percent, device type "pa_0120x0080f090"), the typed-key
// filter, and the checks of a new location's name against the board
// program's names.

#include <QChar>
#include <QString>
#include <QStringList>

namespace gui::LocationNames
{

struct PadSize
{
    int x = 0;
    int y = 0;
    int fill = 0;
    bool operator==(const PadSize&) const = default;
};

// Reads a stored part number back by position: X size from characters 2 to
// 5, Y size from 7 to 10, fill from the last 3, each its leading number (0
// when it starts with no digit). Any text decodes; other forms give 0.
PadSize DecodePartNumber(const QString& partNumber);
// "P" + X (4 digits) + "X" + Y (4 digits) + "F" + fill (3 digits), each
// padded with "0" on the left and never cut.
QString MakePartNumber(const PadSize& size);
QString MakeDeviceType(const PadSize& size);

// The key filter of a text box: digits, letters, the box's extra characters
// and control keys pass; anything else is refused (null character).
// Accepted letters change case as the box asks.
enum class LetterCase
{
    Keep,
    Lower,
    Upper,
};
QChar FilterKey(QChar key, const QString& extraCharacters, LetterCase letterCase);

// True when the text, trimmed and in lower case, equals an entry so treated.
bool IsInList(const QString& text, const QStringList& list);
// A name that starts with a letter, holds no "--", and no blank or control
// character anywhere (a pasted name may bring them, and the placement file
// is one line per location with blank-separated fields).
bool IsValidLocationName(const QString& name);
// When the first entry has a panel prefix ("1:r5"), every entry loses what
// lies up to its first ":"; otherwise the list stays as it is.
QStringList StripPanelPrefixes(const QStringList& list);
// The name the board program gets: on two or more panels the part after a
// pasted ":" or the name as typed; on one panel, "1:" in front when the
// stored names still carry a prefix, then the part after ":" or the trimmed
// name.
QString MakeLocationName(const QString& typed, int panelCount, const QStringList& storedLocations);

} // namespace gui::LocationNames
