#pragma once
// Reading the lists the engine sends in variants, whatever their element
// type: the elements (none when the variant holds no array), an element as
// text (empty when it is none) and as a GUI value (integers, numbers,
// yes/no and texts; an invalid QVariant for anything else). And the one
// form of a list of texts the GUI sends: an array of texts.

#include "platform/com/Variant.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace gui
{

std::vector<kyv::com::Variant> Elements(const kyv::com::Variant& list);
QString TextOf(const kyv::com::Variant& element);
QStringList Texts(const kyv::com::Variant& list);
// Two lists of texts aligned by position (a tag list and its values), both
// cut to the shorter one's length.
struct PairedTexts
{
    QStringList first;
    QStringList second;
};
PairedTexts Paired(const kyv::com::Variant& first, const kyv::com::Variant& second);
QVariant ValueOf(const kyv::com::Variant& element);
// The whole numbers of a list (16- and 32-bit); any other element reads 0.
std::vector<std::int32_t> WholeNumbers(const kyv::com::Variant& list);

// The texts as an array of interface texts (VT_BSTR), in their order.
kyv::com::Variant TextArray(const QStringList& texts);

} // namespace gui
