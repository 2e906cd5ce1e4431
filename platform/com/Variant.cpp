#include "platform/com/Variant.h"

namespace kyv::com
{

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

SafeArray::SafeArray() : elementType_(VT_VARIANT) {}

SafeArray::SafeArray(VarType elementType, std::size_t count, std::int32_t lowerBound)
    : elementType_(IsArrayElementType(elementType) ? elementType : VT_VARIANT),
      lowerBound_(lowerBound), elements_(count, Variant::ZeroOf(elementType_))
{
}

std::int32_t SafeArray::UpperBound() const
{
    return lowerBound_ + static_cast<std::int32_t>(elements_.size()) - 1;
}

const Variant& SafeArray::At(std::size_t position) const
{
    return elements_.at(position);
}

bool SafeArray::Set(std::size_t position, const Variant& value)
{
    if (position >= elements_.size())
        return false;
    if (elementType_ != VT_VARIANT && value.Type() != elementType_)
        return false;
    elements_[position] = value;
    return true;
}

void SafeArray::Redim(std::size_t count, std::int32_t lowerBound)
{
    elements_.resize(count, Variant::ZeroOf(elementType_));
    lowerBound_ = lowerBound;
}

bool operator==(const SafeArray& a, const SafeArray& b)
{
    return a.elementType_ == b.elementType_ && a.lowerBound_ == b.lowerBound_ &&
           a.elements_ == b.elements_;
}

bool operator==(const Record& a, const Record& b)
{
    return a.typeName == b.typeName && a.fields == b.fields;
}

Variant Variant::I2(std::int16_t value)
{
    Variant v;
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
    v.value_ = BoolValue{value};
    return v;
}

Variant Variant::Error(HRESULT code)
{
    Variant v;
    v.value_ = ErrorValue{code};
    return v;
}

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
        if ((type & VT_ARRAY) != 0)
            return Variant(SafeArray(static_cast<VarType>(type & ~VT_ARRAY)));
        return Variant();
    }
}

VarType Variant::Type() const
{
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
            return static_cast<VarType>(VT_ARRAY | a.ElementType());
        }
        VarType operator()(const Record&) const { return VT_RECORD; }
    };
    return std::visit(Visitor{}, value_);
}

bool Variant::IsMissing() const
{
    const auto* error = std::get_if<ErrorValue>(&value_);
    return error && error->code == DISP_E_PARAMNOTFOUND;
}

} // namespace kyv::com
