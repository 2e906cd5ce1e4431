#pragma once
// The conversions between the interface types and the engine's own value
// types (8-bit strings, bools, lists of integers and strings): the one copy
// that the engine's forwarders and the GUI's calls use.
//
// Engine text is UTF-8 (outside text is made UTF-8 where it is read), so a
// text passes both ways unchanged and a name sent out comes back as the
// engine holds it. Engine text that is not valid UTF-8 all the same goes out
// with its stray bytes taken as Latin-1.
//
// Lists cross in array variables: reading takes the elements from the lower
// bound to the upper bound; storing n elements creates an array of n (lower
// bound 0) in an empty variable, grows a shorter array to n (lower bound 0),
// and overwrites the first n elements of a longer one, which keeps its length,
// its bounds and its other elements. A variable that holds something else is
// left as it was.

#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <vector>

// The text as an 8-bit string (UTF-8), up to its first zero character.
void StringFromBstr(const kyv::com::Bstr& text, std::string& out);
// The 8-bit string as interface text (UTF-8 kept, stray bytes taken as
// Latin-1), up to its first zero; an empty string gives an empty text.
void BstrFromString(const std::string& text, kyv::com::Bstr* out);

// The variable's array of elementType; null when it holds none.
const kyv::com::SafeArray* GetVariantArray(const kyv::com::Variant& variable,
                                           kyv::com::VarType elementType);
// Makes the variable hold an array of elementType with at least count
// elements (see above); false, and nothing changed, when it holds another
// kind of value.
bool PrepareVariantArray(kyv::com::Variant* variable, kyv::com::VarType elementType,
                         std::size_t count);

// Appends the elements of an integer (VT_I4) or text (VT_BSTR) array; a
// variable that holds no such array adds nothing. Always true.
bool IntVectorFromVariant(const kyv::com::Variant& variable, std::vector<std::int32_t>& list);
bool StringVectorFromVariant(const kyv::com::Variant& variable, std::vector<std::string>& list);
// Stores the list (see above); false when the variable cannot take it.
bool VariantFromIntVector(const std::vector<std::int32_t>& list, kyv::com::Variant* variable);
bool VariantFromStringVector(const std::vector<std::string>& list, kyv::com::Variant* variable);

// Builds a new array of variants (lower bound 0) of a fixed length in a
// variable, replacing whatever it held; elements not added stay empty.
class VariantArrayBuilder
{
public:
    VariantArrayBuilder(std::size_t count, kyv::com::Variant* target);
    VariantArrayBuilder(const VariantArrayBuilder&) = delete;
    VariantArrayBuilder& operator=(const VariantArrayBuilder&) = delete;

    // Each adds the next element; ignored when the array is full.
    void Add(const kyv::com::Variant& value);
    void AddInt(std::int32_t value);
    void AddString(const std::string& text);
    void AddBool(bool flag);

private:
    kyv::com::Variant* target_;
    std::size_t next_ = 0;
};
