#pragma once
// How the engine interfaces' values travel on the bus. Integers, doubles and
// texts are the D-Bus basic types (VARIANT_BOOL an int16, an enumeration an
// int32, a float a double). A variant is a D-Bus variant whose content tells
// its type:
//   VT_EMPTY   g  (the empty signature)
//   VT_I2 n, VT_I4 i, VT_R8 d, VT_BSTR s, VT_BOOL b, VT_UI1 y
//   VT_ERROR   (i)            the code (DISP_E_PARAMNOTFOUND: argument left out)
//   arrays     (iaT)          lower bound, then the elements; T is one of the
//                             letters above, or v for an array of variants
//   VT_RECORD  (sav)          record type name, then the fields
// Reading fails with an sdbus::Error (invalid arguments) on anything else.

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"
#include "platform/com/Variant.h"

#include <sdbus-c++/sdbus-c++.h>

#include <cstdint>
#include <type_traits>

namespace kyv::bus
{

void Write(sdbus::Message& message, std::int32_t value);
void Write(sdbus::Message& message, std::int16_t value);
void Write(sdbus::Message& message, std::uint8_t value);
void Write(sdbus::Message& message, double value);
void Write(sdbus::Message& message, float value);
void Write(sdbus::Message& message, const kyv::com::Bstr& value);
void Write(sdbus::Message& message, const kyv::com::Variant& value);

template <class E>
requires std::is_enum_v<E>
void Write(sdbus::Message& message, E value)
{
    Write(message, static_cast<std::int32_t>(value));
}

void Read(sdbus::Message& message, std::int32_t& value);
void Read(sdbus::Message& message, std::int16_t& value);
void Read(sdbus::Message& message, std::uint8_t& value);
void Read(sdbus::Message& message, double& value);
void Read(sdbus::Message& message, float& value);
void Read(sdbus::Message& message, kyv::com::Bstr& value);
void Read(sdbus::Message& message, kyv::com::Variant& value);

template <class E>
requires std::is_enum_v<E>
void Read(sdbus::Message& message, E& value)
{
    std::int32_t raw = 0;
    Read(message, raw);
    value = static_cast<E>(raw);
}

// An [in,out] argument sent by a caller that may pass no variable: a missing
// variant travels as "argument left out", other types as their zero value.
template <class T> void WriteInOut(sdbus::Message& message, const T* value)
{
    Write(message, value ? *value : T{});
}
void WriteInOut(sdbus::Message& message, const kyv::com::Variant* value);

// Reads a reply value and stores it where the caller asked for it, if at all.
template <class T> void ReadOut(sdbus::Message& message, T* target)
{
    T value{};
    Read(message, value);
    if (target)
        *target = std::move(value);
}

// The D-Bus signature of a variant's content (see above).
std::string ContentSignature(const kyv::com::Variant& value);

} // namespace kyv::bus
