#pragma once
// A small complex radix-2 FFT for power-of-two lengths: bit-reversed
// reordering, then butterflies whose twiddle factors come from a
// trigonometric recurrence; real and imaginary parts in separate arrays.
// Stateless: any thread may call it.
//
// Forward: X[k] = sum x[t] e^(-2 pi i k t / n), unscaled; inverse:
// x[t] = (1 / n) sum X[k] e^(+2 pi i k t / n).

#include "platform/error/Error.h"

#include <optional>

// Transforms n samples from the input arrays into the output arrays (which
// must not overlap them); imagIn may be null (all imaginary parts 0). False,
// and nothing written, when n is not a power of two of at least 2 or an
// array other than imagIn is null.
bool fft_complex(unsigned n, bool inverse, const double* realIn, const double* imagIn,
                 double* realOut, double* imagOut);

// x >= 2 with exactly one bit set.
bool is_power_of_two(unsigned x);

// The bits that index n samples: the position of n's lowest set bit (log2 n
// for a power of two). Below 2 there is no such count: nothing, with the
// error filled and logged.
std::optional<int> NumberOfBitsNeeded(unsigned n, kyv::Error& error);

// The lowest `bits` bits of index in reverse order.
unsigned reverse_bits(unsigned index, int bits);
