#pragma once
// The variant, array and record types of the engine interfaces (in place of
// VARIANT, SAFEARRAY and user-defined records).
//
// A variant holds nothing (VT_EMPTY), one value, a one-dimensional array with
// a lower bound, or a record. An array's elements are variants of the array's
// element type (any type for an array of VT_VARIANT). A record carries its
// type name and its fields in declaration order; the generated record types
// convert to and from it. VT_ERROR with DISP_E_PARAMNOTFOUND marks an
// optional argument the caller left out.

#include "platform/com/Bstr.h"
#include "platform/com/HResult.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kyv::com
{

enum VarType : std::uint16_t
{
    VT_EMPTY = 0,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UI1 = 17,
    VT_RECORD = 36,
    VT_ARRAY = 0x2000,
};

// True for the element types an array may have.
bool IsArrayElementType(VarType type);

class Variant;

// Arrays of a fixed-size element type (I2, I4, R8, UI1, BOOL) keep their
// values in one block, so large arrays cost their bytes and move in bulk;
// arrays of texts and of variants keep variants.
class SafeArray
{
public:
    SafeArray();
    // count elements of elementType, each the type's zero value.
    explicit SafeArray(VarType elementType, std::size_t count = 0, std::int32_t lowerBound = 0);

    // Arrays made from a block of values.
    static SafeArray OfI2(std::vector<std::int16_t> values, std::int32_t lowerBound = 0);
    static SafeArray OfI4(std::vector<std::int32_t> values, std::int32_t lowerBound = 0);
    static SafeArray OfR8(std::vector<double> values, std::int32_t lowerBound = 0);
    static SafeArray OfUi1(std::vector<std::uint8_t> values, std::int32_t lowerBound = 0);
    static SafeArray OfBool(std::vector<VARIANT_BOOL> values, std::int32_t lowerBound = 0);

    VarType ElementType() const { return elementType_; }
    std::int32_t LowerBound() const { return lowerBound_; }
    // Lower bound + count - 1 (lower bound - 1 when empty).
    std::int32_t UpperBound() const;
    std::size_t Count() const;

    // The element at a zero-based position (not the bound-based index);
    // throws std::out_of_range outside the array.
    Variant At(std::size_t position) const;
    // Stores value at a zero-based position. Refused (false) when the
    // position is outside the array or, for a typed array, the value is of
    // another type.
    bool Set(std::size_t position, const Variant& value);

    // The block of a fixed-size array: T is std::int16_t for I2 and BOOL,
    // std::int32_t for I4, double for R8, std::uint8_t for UI1. Empty for
    // any other T.
    template <class T> std::span<const T> Values() const
    {
        const auto* values = std::get_if<std::vector<T>>(&storage_);
        return values ? std::span<const T>(*values) : std::span<const T>();
    }
    // The elements of a BSTR or VARIANT array; empty for other arrays.
    std::span<const Variant> Variants() const;

    // New length and lower bound; the first elements keep their values, new
    // ones take the type's zero value.
    void Redim(std::size_t count, std::int32_t lowerBound);

    friend bool operator==(const SafeArray&, const SafeArray&);

private:
    using Storage =
        std::variant<std::vector<Variant>, std::vector<std::int16_t>, std::vector<std::int32_t>,
                     std::vector<double>, std::vector<std::uint8_t>>;
    SafeArray(VarType elementType, Storage storage, std::int32_t lowerBound);

    VarType elementType_;
    std::int32_t lowerBound_ = 0;
    Storage storage_;
};

struct Record
{
    std::string typeName;
    std::vector<Variant> fields;
    friend bool operator==(const Record&, const Record&);
};

class Variant
{
public:
    Variant() = default;
    Variant(const Bstr& text) : value_(text) {}
    Variant(const char* text) : value_(Bstr(text)) {}
    Variant(SafeArray array) : value_(std::move(array)) {}
    Variant(Record record) : value_(std::move(record)) {}

    static Variant I2(std::int16_t value);
    static Variant I4(std::int32_t value);
    static Variant R8(double value);
    static Variant Ui1(std::uint8_t value);
    // VT_BOOL holding the given VARIANT_BOOL value (normally -1 or 0).
    static Variant Bool(VARIANT_BOOL value);
    static Variant FromBool(bool flag) { return Bool(flag ? VARIANT_TRUE : VARIANT_FALSE); }
    static Variant Error(HRESULT code);
    static Variant Missing() { return Error(DISP_E_PARAMNOTFOUND); }
    // The zero value of a type: 0, "", false, an empty array of VT_VARIANT...
    static Variant ZeroOf(VarType type);

    // VT_ARRAY | element type for arrays.
    VarType Type() const;
    bool IsEmpty() const { return Type() == VT_EMPTY; }
    bool IsArray() const { return (Type() & VT_ARRAY) != 0; }
    bool IsMissing() const;

    // Values; each is valid only for its own type (check Type() first).
    std::int16_t GetI2() const { return std::get<std::int16_t>(value_); }
    std::int32_t GetI4() const { return std::get<std::int32_t>(value_); }
    double GetR8() const { return std::get<double>(value_); }
    std::uint8_t GetUi1() const { return std::get<std::uint8_t>(value_); }
    VARIANT_BOOL GetBool() const { return std::get<BoolValue>(value_).value; }
    HRESULT GetError() const { return std::get<ErrorValue>(value_).code; }
    const Bstr& GetBstr() const { return std::get<Bstr>(value_); }
    const SafeArray& GetArray() const { return std::get<SafeArray>(value_); }
    SafeArray& GetArray() { return std::get<SafeArray>(value_); }
    const Record& GetRecord() const { return std::get<Record>(value_); }

    void Clear() { value_ = std::monostate{}; }

    friend bool operator==(const Variant&, const Variant&) = default;

private:
    struct BoolValue
    {
        VARIANT_BOOL value;
        friend bool operator==(const BoolValue&, const BoolValue&) = default;
    };
    struct ErrorValue
    {
        HRESULT code;
        friend bool operator==(const ErrorValue&, const ErrorValue&) = default;
    };
    std::variant<std::monostate, std::int16_t, std::int32_t, double, Bstr, ErrorValue, BoolValue,
                 std::uint8_t, SafeArray, Record>
        value_;
};

} // namespace kyv::com
