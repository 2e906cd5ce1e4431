#pragma once
// Cuts a reply of the PLC (fixed-width words written one after the other)
// into its words.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace gui
{

class CPLCQuery
{
public:
    // Entries 0 to lNumWords (lNumWords + 1 of them): entry i is the i-th
    // chunk of lWordLength characters, shorter or empty where the reply
    // ends. A negative count or width raises error 9.
    QStringList ParsePLCString(const QString& sQuery, std::int32_t lNumWords,
                               std::int32_t lWordLength) const;
};

} // namespace gui
