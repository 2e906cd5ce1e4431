/*
 * Copies texts and lists between engine values and interface variables. Reading goes through
 * GetVariantArray, which demands an exact element type; storing first shapes the variable with
 * PrepareVariantArray and then sets elements by position. VariantArrayBuilder instead starts a
 * fresh array of mixed values and fills it from the front.
 */
#include "platform/com/Conversions.h"

using kyv::com::Bstr;
using kyv::com::SafeArray;
using kyv::com::Variant;
using kyv::com::VarType;

void StringFromBstr(const Bstr& text, std::string& out)
{
    out = text.str(); // a Bstr ends at its first zero already
}

void BstrFromString(const std::string& text, Bstr* out)
{
    if (out)
        *out = Bstr(text);
}

// The result points into the variable, so it holds only while the variable keeps that array.
const SafeArray* GetVariantArray(const Variant& variable, VarType elementType)
{
    if (!variable.IsArray() || variable.GetArray().ElementType() != elementType)
        return nullptr;
    return &variable.GetArray();
}

bool PrepareVariantArray(Variant* variable, VarType elementType, std::size_t count)
{
    if (!variable)
        return false;
    if (variable->IsEmpty())
    {
        *variable = Variant(SafeArray(elementType, count));
        return true;
    }
    if (!variable->IsArray() || variable->GetArray().ElementType() != elementType)
        return false;
    SafeArray& array = variable->GetArray();
    // Storing 5 elements grows an array of 2 to 5; an array of 8 skips this and keeps its bounds.
    if (array.Count() < count)
        array.Redim(count, 0);
    return true;
}

bool IntVectorFromVariant(const Variant& variable, std::vector<std::int32_t>& list)
{
    if (const SafeArray* array = GetVariantArray(variable, kyv::com::VT_I4))
    {
        const auto values = array->Values<std::int32_t>();
        // Appended at the end, so what the caller's list already held stays in front.
        list.insert(list.end(), values.begin(), values.end());
    }
    return true;
}

bool StringVectorFromVariant(const Variant& variable, std::vector<std::string>& list)
{
    if (const SafeArray* array = GetVariantArray(variable, kyv::com::VT_BSTR))
    {
        // A text array stores its elements as variants, hence Variants() and not Values().
        for (const Variant& element : array->Variants())
        {
            std::string text;
            StringFromBstr(element.GetBstr(), text);
            list.push_back(std::move(text));
        }
    }
    return true;
}

bool VariantFromIntVector(const std::vector<std::int32_t>& list, Variant* variable)
{
    if (!PrepareVariantArray(variable, kyv::com::VT_I4, list.size()))
        return false;
    SafeArray& array = variable->GetArray();
    // Positions count from 0 whatever the lower bound, and Prepare made room for list.size()
    // elements.
    for (std::size_t i = 0; i < list.size(); ++i)
        array.Set(i, Variant::I4(list[i]));
    return true;
}

bool VariantFromStringVector(const std::vector<std::string>& list, Variant* variable)
{
    if (!PrepareVariantArray(variable, kyv::com::VT_BSTR, list.size()))
        return false;
    SafeArray& array = variable->GetArray();
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        Bstr text;
        BstrFromString(list[i], &text);
        array.Set(i, Variant(text));
    }
    return true;
}

VariantArrayBuilder::VariantArrayBuilder(std::size_t count, Variant* target) : target_(target)
{
    if (target_)
        *target_ = Variant(SafeArray(kyv::com::VT_VARIANT, count));
}

void VariantArrayBuilder::Add(const Variant& value)
{
    // The array is fetched from the target anew each time, so the variable must go on holding it
    // until the last Add.
    if (target_ && next_ < target_->GetArray().Count())
        target_->GetArray().Set(next_++, value);
}

void VariantArrayBuilder::AddInt(std::int32_t value)
{
    Add(Variant::I4(value));
}

void VariantArrayBuilder::AddString(const std::string& text)
{
    Add(Variant(Bstr(text)));
}

void VariantArrayBuilder::AddBool(bool flag)
{
    Add(Variant::FromBool(flag));
}
