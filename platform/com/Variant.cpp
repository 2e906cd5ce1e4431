/*
 * Implements the tagged value of the engine interfaces and its one-dimensional array. A Variant
 * derives its type from the alternative it holds, while a SafeArray keeps an element type beside
 * its storage, because some element types share a storage type. The two build on each other:
 * arrays hand out and take elements as variants, and a variant may hold an array. Code that adds a
 * type must keep the storage choice, At, Set, ZeroOf and Type in step.
 */
#include "platform/com/Variant.h"

namespace kyv::com
{

// Errors, records and nested arrays are not element types themselves; they can be elements only
// inside an array of variants.
bool IsArrayElementType(VarType type)
{
    switch (type)
    {
    case VT_I2:
    case VT_I4:
    case VT_R8:
    case VT_BSTR:
    case VT_BOOL:
    case VT_UI1:
    case VT_VARIANT:
        return true;
    default:
        return false;
    }
}

namespace
{

// A block of count zero values of a fixed-size type, or count zero variants.
template <class Storage> Storage ZeroStorage(VarType elementType, std::size_t count)
{
    switch (elementType)
    {
    // Both are 16-bit integers and share a vector type, so only the element type tells them apart
    // later.
    case VT_I2:
    case VT_BOOL:
        return std::vector<std::int16_t>(count);
    case VT_I4:
        return std::vector<std::int32_t>(count);
    case VT_R8:
        return std::vector<double>(count);
    case VT_UI1:
        return std::vector<std::uint8_t>(count);
    default:
        // Reached for VT_BSTR and VT_VARIANT: texts start as empty texts, variants as VT_EMPTY.
        return std::vector<Variant>(count, Variant::ZeroOf(elementType));
    }
}

} // namespace

SafeArray::SafeArray() : SafeArray(VT_VARIANT) {}

// A type that cannot be an element becomes VT_VARIANT. The storage is built from the corrected
// elementType_, not from the parameter, so that member must be initialised before storage_.
SafeArray::SafeArray(VarType elementType, std::size_t count, std::int32_t lowerBound)
    : elementType_(IsArrayElementType(elementType) ? elementType : VT_VARIANT),
      lowerBound_(lowerBound), storage_(ZeroStorage<Storage>(elementType_, count))
{
}

// Takes the storage as given, without checking it against the type. The Of functions pair the two;
// with a wrong pair the std::get calls below would throw.
SafeArray::SafeArray(VarType elementType, Storage storage, std::int32_t lowerBound)
    : elementType_(elementType), lowerBound_(lowerBound), storage_(std::move(storage))
{
}

SafeArray SafeArray::OfI2(std::vector<std::int16_t> values, std::int32_t lowerBound)
{
    return SafeArray(VT_I2, std::move(values), lowerBound);
}

SafeArray SafeArray::OfI4(std::vector<std::int32_t> values, std::int32_t lowerBound)
{
    return SafeArray(VT_I4, std::move(values), lowerBound);
}

SafeArray SafeArray::OfR8(std::vector<double> values, std::int32_t lowerBound)
{
    return SafeArray(VT_R8, std::move(values), lowerBound);
}

SafeArray SafeArray::OfUi1(std::vector<std::uint8_t> values, std::int32_t lowerBound)
{
    return SafeArray(VT_UI1, std::move(values), lowerBound);
}

SafeArray SafeArray::OfBool(std::vector<VARIANT_BOOL> values, std::int32_t lowerBound)
{
    return SafeArray(VT_BOOL, std::move(values), lowerBound);
}

std::size_t SafeArray::Count() const
{
    return std::visit([](const auto& values) { return values.size(); }, storage_);
}

std::int32_t SafeArray::UpperBound() const
{
    // Three elements from lower bound 1 end at 3; an empty array from 0 gives -1, so a loop from
    // lower to upper bound does not run.
    return lowerBound_ + static_cast<std::int32_t>(Count()) - 1;
}

// The position counts from 0, not from the lower bound. One past the end throws std::out_of_range,
// where Set returns false.
Variant SafeArray::At(std::size_t position) const
{
    switch (elementType_)
    {
    case VT_I2:
        return Variant::I2(std::get<std::vector<std::int16_t>>(storage_).at(position));
    case VT_BOOL:
        return Variant::Bool(std::get<std::vector<std::int16_t>>(storage_).at(position));
    case VT_I4:
        return Variant::I4(std::get<std::vector<std::int32_t>>(storage_).at(position));
    case VT_R8:
        return Variant::R8(std::get<std::vector<double>>(storage_).at(position));
    case VT_UI1:
        return Variant::Ui1(std::get<std::vector<std::uint8_t>>(storage_).at(position));
    default:
        return std::get<std::vector<Variant>>(storage_).at(position);
    }
}

bool SafeArray::Set(std::size_t position, const Variant& value)
{
    if (position >= Count())
        return false;
    // No conversion is made: a VT_I2 value is refused by a VT_I4 array. An array of variants takes
    // any value.
    if (elementType_ != VT_VARIANT && value.Type() != elementType_)
        return false;
    // The position and type are checked by now, so plain indexing and the matching getter are
    // enough.
    switch (elementType_)
    {
    case VT_I2:
        std::get<std::vector<std::int16_t>>(storage_)[position] = value.GetI2();
        break;
    case VT_BOOL:
        std::get<std::vector<std::int16_t>>(storage_)[position] = value.GetBool();
        break;
    case VT_I4:
        std::get<std::vector<std::int32_t>>(storage_)[position] = value.GetI4();
        break;
    case VT_R8:
        std::get<std::vector<double>>(storage_)[position] = value.GetR8();
        break;
    case VT_UI1:
        std::get<std::vector<std::uint8_t>>(storage_)[position] = value.GetUi1();
        break;
    default:
        std::get<std::vector<Variant>>(storage_)[position] = value;
        break;
    }
    return true;
}

// Gives a view for text and variant arrays, and an empty span for the number types. The view does
// not own the elements, so a Redim can leave it dangling.
std::span<const Variant> SafeArray::Variants() const
{
    const auto* values = std::get_if<std::vector<Variant>>(&storage_);
    return values ? std::span<const Variant>(*values) : std::span<const Variant>();
}

void SafeArray::Redim(std::size_t count, std::int32_t lowerBound)
{
    // New elements need a fill value here: a plain resize would put VT_EMPTY variants into a text
    // array, whose readers expect a text in every element. Elements below the new count are kept,
    // the rest dropped.
    if (auto* variants = std::get_if<std::vector<Variant>>(&storage_))
        variants->resize(count, Variant::ZeroOf(elementType_));
    else
        std::visit([count](auto& values) { values.resize(count); }, storage_);
    lowerBound_ = lowerBound;
}

bool operator==(const SafeArray& a, const SafeArray& b)
{
    // The element type must be compared too, since a VT_I2 and a VT_BOOL array with equal numbers
    // have equal storage.
    return a.elementType_ == b.elementType_ && a.lowerBound_ == b.lowerBound_ &&
           a.storage_ == b.storage_;
}

bool operator==(const Record& a, const Record& b)
{
    return a.typeName == b.typeName && a.fields == b.fields;
}

Variant Variant::I2(std::int16_t value)
{
    Variant v;
    // The exact C++ type of the value selects the alternative, and with it what Type() reports, so
    // the parameter's width matters.
    v.value_ = value;
    return v;
}

Variant Variant::I4(std::int32_t value)
{
    Variant v;
    v.value_ = value;
    return v;
}

Variant Variant::R8(double value)
{
    Variant v;
    v.value_ = value;
    return v;
}

Variant Variant::Ui1(std::uint8_t value)
{
    Variant v;
    v.value_ = value;
    return v;
}

Variant Variant::Bool(VARIANT_BOOL value)
{
    Variant v;
    // Wrapped in a type of its own, since a bare 16-bit integer would read back as VT_I2.
    v.value_ = BoolValue{value};
    return v;
}

Variant Variant::Error(HRESULT code)
{
    Variant v;
    // Wrapped for the same reason: a bare HRESULT is a 32-bit integer and would read back as
    // VT_I4.
    v.value_ = ErrorValue{code};
    return v;
}

// Gives the value that new array elements start with. VT_VARIANT has no case of its own and ends
// as VT_EMPTY, as does an unknown type.
Variant Variant::ZeroOf(VarType type)
{
    switch (type)
    {
    case VT_I2:
        return I2(0);
    case VT_I4:
        return I4(0);
    case VT_R8:
        return R8(0.0);
    case VT_BSTR:
        return Variant(Bstr());
    case VT_BOOL:
        return Bool(VARIANT_FALSE);
    case VT_UI1:
        return Ui1(0);
    case VT_ERROR:
        return Error(S_OK);
    case VT_RECORD:
        return Variant(Record{});
    default:
        // An array type gives an array without elements: VT_ARRAY | VT_I4 loses its array bit and
        // becomes an empty VT_I4 array.
        if ((type & VT_ARRAY) != 0)
            return Variant(SafeArray(static_cast<VarType>(type & ~VT_ARRAY)));
        return Variant();
    }
}

VarType Variant::Type() const
{
    // One overload for each alternative; the type is worked out at each call and not stored, so it
    // cannot disagree with the value.
    struct Visitor
    {
        VarType operator()(std::monostate) const { return VT_EMPTY; }
        VarType operator()(std::int16_t) const { return VT_I2; }
        VarType operator()(std::int32_t) const { return VT_I4; }
        VarType operator()(double) const { return VT_R8; }
        VarType operator()(const Bstr&) const { return VT_BSTR; }
        VarType operator()(const ErrorValue&) const { return VT_ERROR; }
        VarType operator()(const BoolValue&) const { return VT_BOOL; }
        VarType operator()(std::uint8_t) const { return VT_UI1; }
        VarType operator()(const SafeArray& a) const
        {
            // Combines the array bit with the element type, so a text array reports VT_ARRAY |
            // VT_BSTR.
            return static_cast<VarType>(VT_ARRAY | a.ElementType());
        }
        VarType operator()(const Record&) const { return VT_RECORD; }
    };
    return std::visit(Visitor{}, value_);
}

bool Variant::IsMissing() const
{
    const auto* error = std::get_if<ErrorValue>(&value_);
    // Only this one code marks an argument left out; an empty variant or another error code does
    // not count as missing.
    return error && error->code == DISP_E_PARAMNOTFOUND;
}

} // namespace kyv::com
