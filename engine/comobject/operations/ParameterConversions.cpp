/*
 * Wraps a null check around each conversion that takes a pointer, so that the forwarders need none
 * of their own.
 */
#include "engine/comobject/operations/ParameterConversions.h"

#include "platform/com/Conversions.h"

#include <utility>

namespace kyv::comobject::convert
{

using kyv::com::Bstr;
using kyv::com::Variant;

std::string Text(const Bstr& text)
{
    std::string out;
    StringFromBstr(text, out);
    return out;
}

// After this a null pointer and an empty text look the same to the operation.
std::string Text(const Bstr* text)
{
    return text ? Text(*text) : std::string();
}

Variant Value(const Variant* variable)
{
    return variable ? *variable : Variant();
}

// Moves instead of copying, so the caller's variable has to be given a value again before anyone
// reads it.
Variant Take(Variant* variable)
{
    return variable ? std::move(*variable) : Variant();
}

std::vector<std::int32_t> Ints(const Variant& variable)
{
    std::vector<std::int32_t> list;
    IntVectorFromVariant(variable, list);
    return list;
}

std::vector<std::string> Texts(const Variant& variable)
{
    std::vector<std::string> list;
    StringVectorFromVariant(variable, list);
    return list;
}

// Ints also gives an empty list for a variable of another kind; this check tells that case from a
// real array.
bool HoldsInts(const Variant* variable)
{
    return variable != nullptr && GetVariantArray(*variable, kyv::com::VT_I4) != nullptr;
}

bool HoldsTexts(const Variant* variable)
{
    return variable != nullptr && GetVariantArray(*variable, kyv::com::VT_BSTR) != nullptr;
}

void StoreBool(VARIANT_BOOL* target, bool value)
{
    if (target)
        *target = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void StoreText(Bstr* target, const std::string& value)
{
    if (target)
        BstrFromString(value, target);
}

// With a target, the value is left moved-from; with a null target it keeps its content.
void StoreVariant(Variant* target, Variant& value)
{
    if (target)
        *target = std::move(value);
}

void StoreInts(Variant* target, const std::vector<std::int32_t>& list)
{
    if (target)
        VariantFromIntVector(list, target);
}

void StoreTexts(Variant* target, const std::vector<std::string>& list)
{
    if (target)
        VariantFromStringVector(list, target);
}

} // namespace kyv::comobject::convert
