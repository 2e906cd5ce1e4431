// The radix-2 FFT: its edge lengths and known spectra, and agreement with
// FFTW (forward, unscaled) for every length from 2 to 1024; the inverse
// gives the input back.

#include <gtest/gtest.h>

#include "engine/image/legacy/profiles/FftMisc.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{

// Lengths 0 and 1 are below the smallest transform, while 6 and 12 are not powers of two. Length
// 12 also exceeds the eight elements in each array, so the refusal has to come before any element
// is read or written.
TEST(Fft, LengthsItRefusesAndTheSmallestItTakes)
{
    // The outputs start at -7, which makes a stray write on the refusal path visible.
    std::vector<double> re(8, 1), im(8, 0), outRe(8, -7), outIm(8, -7);
    for (const unsigned n : {0u, 1u, 6u, 12u})
    {
        EXPECT_FALSE(fft_complex(n, false, re.data(), im.data(), outRe.data(), outIm.data())) << n;
        EXPECT_EQ(outRe[0], -7) << "nothing written for " << n;
    }
    // Only the imaginary input may be null. The real input and both outputs are required, even for
    // a valid length.
    EXPECT_FALSE(fft_complex(8, false, nullptr, im.data(), outRe.data(), outIm.data()));
    EXPECT_FALSE(fft_complex(8, false, re.data(), im.data(), nullptr, outIm.data()));
    EXPECT_FALSE(fft_complex(8, false, re.data(), im.data(), outRe.data(), nullptr));

    const double two[] = {3, 5};
    double tr[2], ti[2];
    // A null imaginary input counts as all zeros, so the butterfly gives 3 + 5 = 8 and 3 - 5 = -2.
    ASSERT_TRUE(fft_complex(2, false, two, nullptr, tr, ti)); // one butterfly
    EXPECT_DOUBLE_EQ(tr[0], 8);
    EXPECT_DOUBLE_EQ(tr[1], -2);
    EXPECT_DOUBLE_EQ(ti[0], 0);
    EXPECT_DOUBLE_EQ(ti[1], 0);
}

TEST(Fft, KnownSpectra)
{
    // A constant: all of it at bin 0, and back.
    std::vector<double> c(8, 2.5), re(8), im(8), back(8), backIm(8);
    ASSERT_TRUE(fft_complex(8, false, c.data(), nullptr, re.data(), im.data()));
    // The forward transform is unscaled: eight samples of 2.5 add up to 20.
    EXPECT_NEAR(re[0], 20, 1e-12);
    for (int k = 1; k < 8; ++k)
        EXPECT_NEAR(std::hypot(re[k], im[k]), 0, 1e-12) << k;
    // The inverse carries the 1/n factor, which is why 20 at bin 0 comes back as 20 / 8 = 2.5 in
    // every sample.
    ASSERT_TRUE(fft_complex(8, true, re.data(), im.data(), back.data(), backIm.data()));
    for (int t = 0; t < 8; ++t)
        EXPECT_NEAR(back[t], 2.5, 1e-12);

    // cos(2 pi 3 t / 64): 32 at bins 3 and 61.
    std::vector<double> wave(64), wr(64), wi(64);
    for (int t = 0; t < 64; ++t)
        wave[t] = std::cos(2 * M_PI * 3 * t / 64);
    ASSERT_TRUE(fft_complex(64, false, wave.data(), nullptr, wr.data(), wi.data()));
    // A real cosine splits evenly between bin 3 and its mirror 64 - 3 = 61, each taking 64 / 2 =
    // 32.
    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR(std::hypot(wr[k], wi[k]), k == 3 || k == 61 ? 32 : 0, 1e-9) << k;

    // The forward kernel is e^(-i ...): sin(2 pi t / 8) has -4i at bin 1.
    std::vector<double> sine(8), sr(8), si(8);
    for (int t = 0; t < 8; ++t)
        sine[t] = std::sin(2 * M_PI * t / 8);
    ASSERT_TRUE(fft_complex(8, false, sine.data(), nullptr, sr.data(), si.data()));
    // A kernel of the opposite sign would swap the -4 and 4 of these two bins, an error the cosine
    // above cannot show.
    EXPECT_NEAR(si[1], -4, 1e-12);
    EXPECT_NEAR(si[7], 4, 1e-12);
}

TEST(Fft, BitsAndTheirReversal)
{
    // Within three bits, 001 turns into 100 and 110 into 011; with a width of zero no bit is
    // carried over.
    EXPECT_EQ(reverse_bits(1, 3), 4u);
    EXPECT_EQ(reverse_bits(6, 3), 3u);
    EXPECT_EQ(reverse_bits(5, 0), 0u);
    kyv::Error error;
    EXPECT_EQ(NumberOfBitsNeeded(1024, error), 10);
    EXPECT_EQ(NumberOfBitsNeeded(2, error), 1);
    // 6 is 110 in binary, so the answer is 1 without an error. The result is a base-two logarithm
    // only when the argument is a power of two.
    EXPECT_EQ(NumberOfBitsNeeded(6, error), 1); // the lowest set bit
    EXPECT_EQ(error.Code(), 0);
    for (const unsigned n : {0u, 1u})
    {
        // A new Error for each length keeps the failure for 0 from satisfying the checks for 1.
        kyv::Error tooSmall;
        EXPECT_FALSE(NumberOfBitsNeeded(n, tooSmall).has_value()) << n;
        EXPECT_NE(tooSmall.Code(), 0);
        EXPECT_NE(tooSmall.Text().find("too small"), std::string::npos) << tooSmall.Text();
    }
    EXPECT_TRUE(is_power_of_two(2));
    EXPECT_TRUE(is_power_of_two(1u << 31));
    // 1 is refused although it is two to the power zero, in line with fft_complex taking no length
    // below 2.
    EXPECT_FALSE(is_power_of_two(1));
    EXPECT_FALSE(is_power_of_two(0));
    EXPECT_FALSE(is_power_of_two(96));
}

TEST(Fft, AgreesWithFftwForEveryLengthAndTheInverseRestoresTheInput)
{
    // The fixed seed makes each run transform the same numbers.
    std::mt19937 random(29);
    std::uniform_real_distribution<double> value(-100, 100);
    for (unsigned n = 2; n <= 1024; n *= 2)
    {
        std::vector<double> re(n), im(n), outRe(n), outIm(n), backRe(n), backIm(n);
        fftw_complex* in = fftw_alloc_complex(n);
        fftw_complex* out = fftw_alloc_complex(n);
        // The plan is bound to these two arrays, so the input is filled in after planning and
        // fftw_execute then reads it from there.
        fftw_plan plan =
            fftw_plan_dft_1d(static_cast<int>(n), in, out, FFTW_FORWARD, FFTW_ESTIMATE);
        for (unsigned i = 0; i < n; ++i)
        {
            re[i] = in[i][0] = value(random);
            im[i] = in[i][1] = value(random);
        }
        fftw_execute(plan);
        ASSERT_TRUE(fft_complex(n, false, re.data(), im.data(), outRe.data(), outIm.data()));
        double largest = 0, worst = 0;
        for (unsigned k = 0; k < n; ++k)
        {
            largest = std::max(largest, std::hypot(out[k][0], out[k][1]));
            worst = std::max(worst, std::hypot(outRe[k] - out[k][0], outIm[k] - out[k][1]));
        }
        // The error is taken relative to the largest bin because unscaled sums grow with n; a
        // fixed bound would tighten as the lengths rise.
        EXPECT_LT(worst / largest, 1e-9) << "n " << n;

        ASSERT_TRUE(fft_complex(n, true, outRe.data(), outIm.data(), backRe.data(), backIm.data()));
        double restored = 0;
        for (unsigned i = 0; i < n; ++i)
            restored = std::max(restored, std::hypot(backRe[i] - re[i], backIm[i] - im[i]));
        EXPECT_LT(restored, 1e-9) << "n " << n;
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
    }
}

} // namespace
