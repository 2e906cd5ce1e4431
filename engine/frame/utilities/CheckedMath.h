#pragma once
// Arithmetic on numbers that come from files and other outside sources. A
// result that does not fit its type is reported (nothing) instead of
// wrapping, which for signed types is undefined behaviour and gives wrong
// values either way.

#include <limits>
#include <optional>
#include <type_traits>
#include <utility>

namespace kyv::checked
{

template <typename T> std::optional<T> Add(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T sum;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

template <typename T> std::optional<T> Sub(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T difference;
    if (__builtin_sub_overflow(a, b, &difference))
        return std::nullopt;
    return difference;
}

template <typename T> std::optional<T> Mul(T a, T b)
{
    static_assert(std::is_integral_v<T>);
    T product;
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

// The int nearest to value: the range's end for a value beyond it.
template <typename T> int ClampToInt(T value)
{
    static_assert(std::is_integral_v<T>);
    if (std::cmp_less(value, std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (std::cmp_greater(value, std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace kyv::checked
