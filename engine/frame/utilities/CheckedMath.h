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

namespace detail
{

// The result of op, which tells by its answer whether it overflowed.
template <typename T, typename Op> std::optional<T> Checked(T a, T b, Op op)
{
    static_assert(std::is_integral_v<T>);
    T result;
    if (op(a, b, &result))
        return std::nullopt;
    return result;
}

} // namespace detail

template <typename T> std::optional<T> Add(T a, T b)
{
    return detail::Checked(a, b, [](T x, T y, T* r) { return __builtin_add_overflow(x, y, r); });
}

template <typename T> std::optional<T> Sub(T a, T b)
{
    return detail::Checked(a, b, [](T x, T y, T* r) { return __builtin_sub_overflow(x, y, r); });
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
