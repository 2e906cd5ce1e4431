/*
 * Converts between the engine's variants and Qt values. The list readers go through Elements,
 * which copies an array's elements out, or gives none for a variant without an array, so they loop
 * without checking the list's type first. Elements are converted by exact variant type, and a type
 * that is not handled becomes an empty, zero or invalid value instead of an error.
 */
#include "gui/runtime/engine/EngineLists.h"

#include "gui/runtime/engine/EngineText.h"

#include <algorithm>

namespace gui
{

std::vector<kyv::com::Variant> Elements(const kyv::com::Variant& list)
{
    std::vector<kyv::com::Variant> elements;
    if (!list.IsArray())
        return elements;
    const kyv::com::SafeArray& array = list.GetArray();
    elements.reserve(array.Count());
    for (std::size_t i = 0; i < array.Count(); ++i)
        elements.push_back(array.At(i));
    return elements;
}

QString TextOf(const kyv::com::Variant& element)
{
    return element.Type() == kyv::com::VT_BSTR ? FromEngineText(element.GetBstr()) : QString();
}

std::vector<std::int32_t> WholeNumbers(const kyv::com::Variant& list)
{
    std::vector<std::int32_t> numbers;
    for (const kyv::com::Variant& element : Elements(list))
        switch (element.Type())
        {
        case kyv::com::VT_I4:
            numbers.push_back(element.GetI4());
            break;
        case kyv::com::VT_I2:
            numbers.push_back(element.GetI2());
            break;
        default:
            // A zero keeps later elements at their own index: 7, a text and 3 give 7, 0, 3.
            numbers.push_back(0);
        }
    return numbers;
}

QStringList Texts(const kyv::com::Variant& list)
{
    QStringList texts;
    for (const kyv::com::Variant& element : Elements(list))
        texts.append(TextOf(element));
    return texts;
}

PairedTexts Paired(const kyv::com::Variant& first, const kyv::com::Variant& second)
{
    PairedTexts texts{Texts(first), Texts(second)};
    // With three tags and two values, both lists end with two texts and the third tag is dropped.
    const qsizetype common = std::min(texts.first.size(), texts.second.size());
    texts.first.resize(common);
    texts.second.resize(common);
    return texts;
}

QVariant ValueOf(const kyv::com::Variant& element)
{
    switch (element.Type())
    {
    case kyv::com::VT_I2:
        return QVariant(static_cast<int>(element.GetI2()));
    case kyv::com::VT_I4:
        return QVariant(static_cast<int>(element.GetI4()));
    case kyv::com::VT_R8:
        return QVariant(element.GetR8());
    case kyv::com::VT_UI1:
        return QVariant(static_cast<int>(element.GetUi1()));
    case kyv::com::VT_BOOL:
        // VARIANT_TRUE is -1, so the test is against VARIANT_FALSE and gives a plain bool.
        return QVariant(element.GetBool() != VARIANT_FALSE);
    case kyv::com::VT_BSTR:
        return QVariant(FromEngineText(element.GetBstr()));
    default:
        return {};
    }
}

kyv::com::Variant TextArray(const QStringList& texts)
{
    // An empty list still gives an array variant.
    kyv::com::SafeArray array(kyv::com::VT_BSTR, static_cast<std::size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i)
        array.Set(static_cast<std::size_t>(i), kyv::com::Variant(ToEngineText(texts[i])));
    return kyv::com::Variant(std::move(array));
}

} // namespace gui
