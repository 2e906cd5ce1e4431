/*
 * Turns n samples into their spectrum or back, out of place. fft_complex checks its arguments,
 * gets the bit count from NumberOfBitsNeeded, scatters the input into the output arrays at the
 * places reverse_bits gives, and then merges blocks of doubling size there; the inverse divides by
 * n at the end.
 */
#include "engine/image/legacy/profiles/FftMisc.h"

#include "engine/frame/log/Logger.h"

#include <cmath>

namespace
{

constexpr kyv::log::Logger kFftLog("general", LOG_LEVEL_GENERAL);
constexpr int kBadFftLength = 1;

} // namespace

bool is_power_of_two(unsigned x)
{
    return x >= 2 && (x & (x - 1)) == 0;
}

std::optional<int> NumberOfBitsNeeded(unsigned n, kyv::Error& error)
{
    if (n < 2)
    {
        error = kyv::Error(kBadFftLength, "fftmisc: argument " + std::to_string(n) +
                                              " to NumberOfBitsNeeded is too small");
        kFftLog.Line("NumberOfBitsNeeded", "%s", error.Text().c_str());
        return std::nullopt;
    }
    // The loop ends because n has a set bit. 8 gives 3, but 12 gives 2, so fft_complex makes sure
    // of a power of two first.
    int bits = 0;
    while ((n & (1u << bits)) == 0)
        ++bits;
    return bits;
}

unsigned reverse_bits(unsigned index, int bits)
{
    unsigned reversed = 0;
    for (int i = 0; i < bits; ++i)
    {
        // With 3 bits, 1 (001) becomes 4 (100) and 6 (110) becomes 3 (011).
        reversed = (reversed << 1) | (index & 1u);
        index >>= 1;
    }
    return reversed;
}

bool fft_complex(unsigned n, bool inverse, const double* realIn, const double* imagIn,
                 double* realOut, double* imagOut)
{
    if (!is_power_of_two(n) || realIn == nullptr || realOut == nullptr || imagOut == nullptr)
        return false;
    kyv::Error error;
    const int bits = NumberOfBitsNeeded(n, error).value_or(0);
    for (unsigned i = 0; i < n; ++i)
    {
        const unsigned j = reverse_bits(i, bits);
        realOut[j] = realIn[i];
        imagOut[j] = imagIn != nullptr ? imagIn[i] : 0.0;
    }

    // The recurrence below walks the twiddle factors e^(i k delta) upward
    // from k = 0, so the forward transform takes delta = -2 pi / block: the
    // forward kernel e^(-2 pi i k t / n).
    const double angle = inverse ? 2 * M_PI : -2 * M_PI;
    for (unsigned block = 2, half = 1; block <= n; half = block, block <<= 1)
    {
        const double delta = angle / block;
        // Seeds the recurrence with the factors at k = -2 and k = -1, so its first step yields k =
        // 0: 2 cos d cos d - cos 2d = 1 for the real part, and 0 for the imaginary part.
        const double sm2 = std::sin(-2 * delta);
        const double sm1 = std::sin(-delta);
        const double cm2 = std::cos(-2 * delta);
        const double cm1 = std::cos(-delta);
        const double w = 2 * cm1;
        for (unsigned i = 0; i < n; i += block)
        {
            double ar2 = cm2, ar1 = cm1, ai2 = sm2, ai1 = sm1;
            for (unsigned k = 0; k < half; ++k)
            {
                const double ar0 = w * ar1 - ar2;
                ar2 = ar1;
                ar1 = ar0;
                const double ai0 = w * ai1 - ai2;
                ai2 = ai1;
                ai1 = ai0;
                const unsigned j = i + k;
                const unsigned m = j + half;
                const double tr = ar0 * realOut[m] - ai0 * imagOut[m];
                const double ti = ar0 * imagOut[m] + ai0 * realOut[m];
                // The elements at m are written first because they need the old values at j:
                // samples 3 and 1 give 3 - 1 = 2 at m, then 3 + 1 = 4 at j.
                realOut[m] = realOut[j] - tr;
                imagOut[m] = imagOut[j] - ti;
                realOut[j] += tr;
                imagOut[j] += ti;
            }
        }
    }

    if (inverse)
        for (unsigned i = 0; i < n; ++i)
        {
            realOut[i] /= n;
            imagOut[i] /= n;
        }
    return true;
}
