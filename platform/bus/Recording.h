#pragma once
// One call of an interface method as a recording implementation sees it: the
// method's name, its input values in parameter order and the outputs its
// answer chose. The generated recording bases (<Library>Recording.h) fill one
// for every call and hand it to a single Answer function, which records it
// and decides the HRESULT and the outputs; the base then writes each output
// the answer set into the caller's variable and leaves the others untouched.
//
// Every value is held as a variant: integers and enumerations as VT_I4,
// 16-bit integers as VT_I2, VARIANT_BOOL as VT_BOOL, reals as VT_R8, texts as
// VT_BSTR. An output of another type than its parameter's is not written.

#include "platform/com/Variant.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kyv::bus::recording
{

class RecordedCall
{
public:
    struct Value
    {
        std::string name;
        kyv::com::Variant value;
    };

    RecordedCall(const char* interfaceName, const char* methodName)
        : interfaceName_(interfaceName), methodName_(methodName)
    {
    }

    const char* InterfaceName() const { return interfaceName_; }
    const char* MethodName() const { return methodName_; }
    // "IKT4::GetVersion"
    std::string FullName() const { return std::string(interfaceName_) + "::" + methodName_; }

    // The input values ([in] and the input side of [in,out]), in order.
    const std::vector<Value>& Inputs() const { return inputs_; }
    // The input value of a parameter; null when there is none.
    const kyv::com::Variant* Input(const std::string& name) const { return Find(inputs_, name); }
    // The output parameters the caller gave a variable for, in order.
    const std::vector<std::string>& WantedOutputs() const { return wanted_; }

    // Sets (or replaces) the output value of a parameter.
    void SetOutput(const std::string& name, kyv::com::Variant value)
    {
        for (Value& output : outputs_)
            if (output.name == name)
            {
                output.value = std::move(value);
                return;
            }
        outputs_.push_back({name, std::move(value)});
    }
    const kyv::com::Variant* Output(const std::string& name) const { return Find(outputs_, name); }

    // Used by the generated bases.
    void In(const char* name, kyv::com::Variant value)
    {
        inputs_.push_back({name, std::move(value)});
    }
    template <class T> void Wanted(const char* name, T* target)
    {
        if (target)
            wanted_.emplace_back(name);
    }

    void StoreI4(const char* name, std::int32_t* target) const
    {
        if (const auto* v = Ready(name, target, kyv::com::VT_I4))
            *target = v->GetI4();
    }
    template <class E>
    requires std::is_enum_v<E>
    void StoreEnum(const char* name, E* target) const
    {
        if (const auto* v = Ready(name, target, kyv::com::VT_I4))
            *target = static_cast<E>(v->GetI4());
    }
    void StoreI2(const char* name, std::int16_t* target) const
    {
        if (const auto* v = Ready(name, target, kyv::com::VT_I2))
            *target = v->GetI2();
    }
    void StoreBool(const char* name, VARIANT_BOOL* target) const
    {
        if (const auto* v = Ready(name, target, kyv::com::VT_BOOL))
            *target = v->GetBool();
    }
    void StoreUi1(const char* name, std::uint8_t* target) const
    {
        if (const auto* v = Ready(name, target, kyv::com::VT_UI1))
            *target = v->GetUi1();
    }
    template <class R>
    requires std::is_floating_point_v<R>
    void StoreR8(const char* name, R* target) const
    {
        if (const auto* v = Ready(name, target, kyv::com::VT_R8))
            *target = static_cast<R>(v->GetR8());
    }
    void StoreBstr(const char* name, kyv::com::Bstr* target) const
    {
        if (const auto* v = Ready(name, target, kyv::com::VT_BSTR))
            *target = v->GetBstr();
    }
    void StoreVariant(const char* name, kyv::com::Variant* target) const
    {
        if (const auto* v = Find(outputs_, name); v && target)
            *target = *v;
    }

private:
    static const kyv::com::Variant* Find(const std::vector<Value>& values, const std::string& name)
    {
        for (const Value& value : values)
            if (value.name == name)
                return &value.value;
        return nullptr;
    }
    template <class T>
    const kyv::com::Variant* Ready(const char* name, T* target, kyv::com::VarType type) const
    {
        const kyv::com::Variant* v = Find(outputs_, name);
        return target && v && v->Type() == type ? v : nullptr;
    }

    const char* interfaceName_;
    const char* methodName_;
    std::vector<Value> inputs_;
    std::vector<std::string> wanted_;
    std::vector<Value> outputs_;
};

} // namespace kyv::bus::recording
