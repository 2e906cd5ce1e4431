#pragma once
// Internal: the selection network for the 5 x 5 median. The inputs
// are the window's columns one after another (index = column * height + row),
// each column already sorted upwards; after the network the median stands at
// the middle index. Made from Batcher's odd-even merge sort with every
// comparator removed that cannot change the middle element on such inputs.

#include <cstddef>
#include <utility>

namespace kyv::ipl::detail
{

// kind 0: both outputs needed; 1: only the minimum (at a); 2: only the maximum (at b).
struct Comparator
{
    int a;
    int b;
    int kind;
};

// Sorts one column of 5 values upwards.
inline constexpr Comparator kColumnSort5[] = {{0, 1, 0}, {2, 3, 0}, {0, 2, 0}, {1, 3, 0}, {1, 2, 0},
                                              {0, 4, 0}, {2, 4, 0}, {1, 2, 0}, {3, 4, 0}};

inline constexpr Comparator kMedianNetwork25[] = {
    {4, 5, 0},   {14, 15, 0}, {5, 7, 0},   {8, 10, 0},  {9, 11, 0},  {12, 14, 0}, {5, 6, 0},
    {9, 10, 0},  {13, 14, 0}, {0, 4, 0},   {1, 5, 0},   {2, 6, 0},   {8, 12, 0},  {10, 14, 0},
    {11, 15, 0}, {16, 20, 0}, {17, 21, 0}, {18, 22, 0}, {19, 23, 0}, {2, 4, 0},   {3, 5, 0},
    {10, 12, 0}, {11, 13, 0}, {18, 20, 0}, {19, 21, 0}, {1, 2, 0},   {3, 4, 0},   {5, 6, 0},
    {9, 10, 0},  {11, 12, 0}, {13, 14, 0}, {17, 18, 0}, {19, 20, 0}, {21, 22, 0}, {0, 8, 0},
    {1, 9, 0},   {2, 10, 0},  {3, 11, 0},  {4, 12, 0},  {5, 13, 0},  {6, 14, 0},  {7, 15, 1},
    {4, 8, 0},   {5, 9, 0},   {6, 10, 0},  {7, 11, 0},  {20, 24, 0}, {2, 4, 0},   {3, 5, 0},
    {6, 8, 0},   {7, 9, 0},   {10, 12, 0}, {11, 13, 0}, {22, 24, 0}, {1, 2, 0},   {3, 4, 0},
    {5, 6, 0},   {7, 8, 0},   {9, 10, 0},  {11, 12, 0}, {13, 14, 1}, {21, 22, 0}, {23, 24, 0},
    {0, 16, 2},  {1, 17, 2},  {2, 18, 2},  {3, 19, 2},  {4, 20, 2},  {5, 21, 2},  {6, 22, 1},
    {7, 23, 1},  {8, 24, 1},  {8, 16, 2},  {9, 17, 2},  {10, 18, 1}, {11, 19, 1}, {12, 20, 1},
    {13, 21, 1}, {6, 10, 2},  {7, 11, 2},  {12, 16, 1}, {13, 17, 1}, {10, 12, 2}, {11, 13, 1},
    {11, 12, 2},
};

template <class Ops, int A, int B, int Kind> inline void CompareSwap(typename Ops::V* v)
{
    const auto lo = Ops::Min(v[A], v[B]);
    const auto hi = Ops::Max(v[A], v[B]);
    if constexpr (Kind != 2)
    {
        v[A] = lo;
    }
    if constexpr (Kind != 1)
    {
        v[B] = hi;
    }
}

template <class Ops, std::size_t N, const Comparator (&Net)[N], std::size_t... I>
inline void ApplyNetwork(typename Ops::V* v, std::index_sequence<I...>)
{
    (CompareSwap<Ops, Net[I].a, Net[I].b, Net[I].kind>(v), ...);
}

template <class Ops, std::size_t N, const Comparator (&Net)[N]>
inline void ApplyNetwork(typename Ops::V* v)
{
    ApplyNetwork<Ops, N, Net>(v, std::make_index_sequence<N>{});
}

} // namespace kyv::ipl::detail
