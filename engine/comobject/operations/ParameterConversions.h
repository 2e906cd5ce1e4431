#pragma once
// The conversions of the generated forwarders, one per kind of parameter:
// bus values into the engine's own types for an operation, and its outputs
// back. Texts and lists go through the one set of conversions
// (platform/com/Conversions.h); a null pointer reads as an empty value and
// is not written.

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kyv::comobject::convert
{

// Only VARIANT_TRUE (-1) is true; for the few inputs that say so, any
// non-zero value.
inline bool IsTrue(VARIANT_BOOL value)
{
    return value == VARIANT_TRUE;
}
inline bool NonZeroIsTrue(VARIANT_BOOL value)
{
    return value != 0;
}

std::string Text(const kyv::com::Bstr& text);
std::string Text(const kyv::com::Bstr* text);
// A copy of the variable's value.
kyv::com::Variant Value(const kyv::com::Variant* variable);
// The variable's value, moved out: the forwarder stores it back after the
// call.
kyv::com::Variant Take(kyv::com::Variant* variable);
// A variable that holds no array of the list's element type gives an empty
// list.
std::vector<std::int32_t> Ints(const kyv::com::Variant& variable);
std::vector<std::string> Texts(const kyv::com::Variant& variable);
// Whether the variable holds an array of integers (of texts); a null
// pointer holds none.
bool HoldsInts(const kyv::com::Variant* variable);
bool HoldsTexts(const kyv::com::Variant* variable);

// Integers, enumerations and reals.
template <class Target, class Value> void StoreValue(Target* target, Value value)
{
    if (target)
        *target = static_cast<Target>(value);
}
// VARIANT_TRUE or VARIANT_FALSE.
void StoreBool(VARIANT_BOOL* target, bool value);
void StoreText(kyv::com::Bstr* target, const std::string& value);
// Moves the value into the variable.
void StoreVariant(kyv::com::Variant* target, kyv::com::Variant& value);
// Lists by the conversions' rule: a longer array keeps its length and its
// elements beyond the list; a variable that holds another kind of value is
// left as it was.
void StoreInts(kyv::com::Variant* target, const std::vector<std::int32_t>& list);
void StoreTexts(kyv::com::Variant* target, const std::vector<std::string>& list);

} // namespace kyv::comobject::convert
