// The profile kernels against their peers, each held to one thread:
// fft_complex against FFTW, the template correlations against OpenCV's
// matchTemplate on 1 x N strips, slanted line sampling (band 5) against
// cv::remap of the same points, and a whole lead-row measurement of a
// painted 20-lead row against the same three steps done with OpenCV (band
// profile by cv::reduce, pitch by cv::dft, comb by matchTemplate). The
// ratios are taken from the medians of one run.

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/common/MedianTimes.h"
#include "bench/common/OpenCvPeers.h"
#include "engine/components/leadrow/measurement/LeadRowMeasurement.h"
#include "engine/image/CImage.h"
#include "engine/image/legacy/profiles/FftMisc.h"
#include "engine/image/legacy/profiles/ProfileAnalyser.h"
#include "platform/sim/scene/PartPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace
{

// The same length and seed give the same values, which is how both sides of a comparison get equal
// input without sharing buffers.
std::vector<double> RandomValues(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(0, 255);
    std::vector<double> v(static_cast<std::size_t>(n));
    for (double& x : v)
        x = value(random);
    return v;
}

// --- FFT ---

void OursFft(benchmark::State& state)
{
    const auto n = static_cast<unsigned>(state.range(0));
    const std::vector<double> re = RandomValues(static_cast<int>(n), 1);
    // Real and imaginary parts use seeds 1 and 2, as in FftwFft and FftError, so all three
    // transform the same signal.
    const std::vector<double> im = RandomValues(static_cast<int>(n), 2);
    std::vector<double> outRe(n), outIm(n);
    for (auto _ : state)
    {
        fft_complex(n, false, re.data(), im.data(), outRe.data(), outIm.data());
        benchmark::DoNotOptimize(outRe.data());
    }
}

void FftwFft(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n));
    // Planning with FFTW_MEASURE overwrites both arrays, so the input must be filled after this
    // line. Planning happens outside the loop and is not timed.
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, FFTW_MEASURE);
    const std::vector<double> re = RandomValues(n, 1);
    const std::vector<double> im = RandomValues(n, 2);
    for (int i = 0; i < n; ++i)
    {
        in[i][0] = re[static_cast<std::size_t>(i)];
        in[i][1] = im[static_cast<std::size_t>(i)];
    }
    // An out-of-place complex transform leaves its input intact, so each pass works on the same
    // data.
    for (auto _ : state)
    {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

// The largest difference from FFTW relative to the largest magnitude.
double FftError(unsigned n)
{
    const std::vector<double> re = RandomValues(static_cast<int>(n), 1);
    const std::vector<double> im = RandomValues(static_cast<int>(n), 2);
    std::vector<double> outRe(n), outIm(n);
    fft_complex(n, false, re.data(), im.data(), outRe.data(), outIm.data());
    fftw_complex* in = fftw_alloc_complex(n);
    fftw_complex* out = fftw_alloc_complex(n);
    // FFTW_ESTIMATE plans without trial runs, which suits a single transform whose speed does not
    // matter.
    fftw_plan plan = fftw_plan_dft_1d(static_cast<int>(n), in, out, FFTW_FORWARD, FFTW_ESTIMATE);
    for (unsigned i = 0; i < n; ++i)
    {
        in[i][0] = re[i];
        in[i][1] = im[i];
    }
    fftw_execute(plan);
    double largest = 0, worst = 0;
    for (unsigned k = 0; k < n; ++k)
    {
        largest = std::max(largest, std::hypot(out[k][0], out[k][1]));
        // The difference is the distance in the complex plane. Dividing the worst one by the
        // largest magnitude of the whole spectrum, not bin by bin, keeps bins near zero from
        // blowing up the result. For n 1024 bin 0 dominates with about 1024 x 127.5 in each part,
        // a magnitude near 185,000.
        worst = std::max(worst, std::hypot(outRe[k] - out[k][0], outIm[k] - out[k][1]));
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
    return worst / largest;
}

// --- template correlation on a strip ---

struct Strip
{
    CProfile profile;
    CProfile templ;
    cv::Mat strip;
    cv::Mat patch;

    // The template is cut out of the profile itself at n / 3, so an exact match exists. For 512
    // and 32 it covers samples 170 to 201. n / 3 + m must not exceed n, or the copy reads past the
    // values.
    Strip(int n, int m)
    {
        const std::vector<double> values = RandomValues(n, 3);
        profile.SetFromDoubles(values.data(), n);
        templ.SetFromDoubles(values.data() + n / 3, m);
        strip = cv::Mat(1, n, CV_32F);
        patch = cv::Mat(1, m, CV_32F);
        for (int i = 0; i < n; ++i)
            strip.at<float>(0, i) = static_cast<float>(values[static_cast<std::size_t>(i)]);
        for (int i = 0; i < m; ++i)
            patch.at<float>(0, i) = static_cast<float>(values[static_cast<std::size_t>(n / 3 + i)]);
    }
};

void OursCorrelate(benchmark::State& state)
{
    Strip s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    // The analyser is given the address of the strip's profile, so the strip is declared first and
    // outlives it.
    CProfileAnalyser analyser(&s.profile);
    for (auto _ : state)
        benchmark::DoNotOptimize(analyser.CorrelateTemplate(s.templ));
}

void OursCoarseToFine(benchmark::State& state)
{
    Strip s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CProfileAnalyser analyser(&s.profile);
    for (auto _ : state)
        benchmark::DoNotOptimize(analyser.CorrelateCoarseToFine(s.templ, 2));
}

void OpenCvCorrelate(benchmark::State& state)
{
    Strip s(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    cv::Mat result;
    for (auto _ : state)
    {
        // Yields one score per position, 512 - 32 + 1 = 481 for the shorter case; minMaxLoc then
        // picks the best, so the search for the peak is part of the peer's time.
        cv::matchTemplate(s.strip, s.patch, result, cv::TM_CCOEFF_NORMED);
        double best = 0;
        cv::minMaxLoc(result, nullptr, &best);
        benchmark::DoNotOptimize(best);
    }
}

// --- slanted sampling ---

constexpr int kImageWidth = 1024;
// The longest line ends at (940, 400) and its band reaches two pixels to either side, so all
// samples lie inside the picture.
constexpr int kImageHeight = 768;

struct Picture
{
    // Declared before the image and the matrix, which are set up on this buffer. The matrix does
    // not own it, so a copied Picture would still have a matrix on the first one's pixels.
    std::vector<unsigned char> pixels =
        std::vector<unsigned char>(static_cast<std::size_t>(kImageWidth) * kImageHeight);
    CImage image;
    cv::Mat mat;

    Picture()
    {
        std::mt19937 random(5);
        for (unsigned char& p : pixels)
            p = static_cast<unsigned char>(random() & 0xFF);
        image.AttachRows(kImageWidth, kImageHeight, pixels.data(), kImageWidth, IMAGE_GRAY_8U);
        mat = cv::Mat(kImageHeight, kImageWidth, CV_8U, pixels.data());
    }
};

// The line of the benchmarks: from (40, 100) to (40 + dx, 100 + dy).
constexpr int kBand = 5;

void OursSlanted(benchmark::State& state)
{
    Picture picture;
    const int length = static_cast<int>(state.range(0));
    CProfile profile;
    for (auto _ : state)
    {
        // The end point falls one row for three columns: length 300 runs from (40, 100) to (340,
        // 200).
        profile.SampleImageLine(&picture.image, 40, 100, 40 + length, 100 + length / 3, kBand);
        benchmark::DoNotOptimize(profile.At(0));
    }
}

void OpenCvRemap(benchmark::State& state)
{
    Picture picture;
    const int length = static_cast<int>(state.range(0));
    // The same points: kBand rows of n samples, each row one cross offset.
    const double slope = 1.0 / 3;
    // The line's unit direction: c is about 0.949 and s about 0.316. Its normal is (-s, c), used
    // below for the cross offsets.
    const double c = 1 / std::sqrt(slope * slope + 1), s = slope * c;
    // Samples lie one pixel apart along the line, both ends included: length 300 is 316.2 pixels
    // long and gives 317 samples, length 900 gives 949.
    const int n =
        static_cast<int>(std::sqrt(length * length + (length / 3.0) * (length / 3.0))) + 1;
    cv::Mat mapX(kBand, n, CV_32F), mapY(kBand, n, CV_32F);
    for (int i = 0; i < kBand; ++i)
    {
        // Alternates around the centre line: rows 0 to 4 get offsets 0, 1, -1, 2, -2.
        const int o = i % 2 == 1 ? i / 2 + 1 : -(i / 2);
        for (int k = 0; k < n; ++k)
        {
            // Steps k along the line and o along its normal; row 1 is shifted by about (-0.32,
            // 0.95).
            mapX.at<float>(i, k) = static_cast<float>(40 + k * c - o * s);
            mapY.at<float>(i, k) = static_cast<float>(100 + k * s + o * c);
        }
    }
    cv::Mat sampled, mean;
    for (auto _ : state)
    {
        // The maps were filled before the loop, so the peer's time holds only the sampling and the
        // averaging of the five rows into one.
        cv::remap(picture.mat, sampled, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_CONSTANT);
        cv::reduce(sampled, mean, 0, cv::REDUCE_AVG, CV_64F);
        benchmark::DoNotOptimize(mean.data);
    }
}

// --- a whole lead row ---

constexpr int kLeads = 20;
constexpr double kPitch = 14.3;
constexpr int kLeadWidth = 6;
constexpr int kLeadLength = 30;

// The row's box runs from (20, 40) to (340, 110) in a 420 x 160 picture. Lead left edges start at
// x 45.4 and step by 14.3, so the last one is at 317.1 and ends at 323.1, still inside the box.
// The fractional start and pitch keep the leads off the pixel grid.
struct PaintedRow
{
    int width = 420, height = 160;
    int x0 = 20, y0 = 40, x1 = 20 + 320, y1 = 40 + 70;
    std::vector<unsigned char> pixels;

    PaintedRow()
    {
        kyv::sim::PartPainter painter(width, height);
        painter.AddBody(180, 40 + 70 + 10, 360, 24);
        for (int i = 0; i < kLeads; ++i)
            painter.AddLead(x0 + 25.4 + i * kPitch + kLeadWidth / 2.0,
                            y1 - 10.3 - kLeadLength / 2.0, kLeadWidth, kLeadLength);
        painter.SetBlur(3).SetNoise(3, 9);
        pixels = painter.Paint();
    }
};

void OursLeadRow(benchmark::State& state)
{
    PaintedRow row;
    for (auto _ : state)
    {
        // The object is built anew in each pass, so its construction is timed with Measure. The
        // pitch is passed in tenths of a pixel, 143 for 14.3, since it is an integer argument. The
        // same pixels serve as both pictures.
        CLeadRowMeasurement m(row.x0, row.y0, row.x1, row.y1, 0, 1, 1, 0, row.width, row.height,
                              row.pixels.data(), row.pixels.data(), kLeadWidth, kLeadLength,
                              static_cast<int>(kPitch * 10), kLeads, 0, 0, 0);
        benchmark::DoNotOptimize(m.Measure());
    }
}

// The same three steps with OpenCV: the band profile of the leads by a row
// reduction, the pitch from the DFT's magnitude peak, the row's place by
// matching a comb of bright leads.
void OpenCvLeadRow(benchmark::State& state)
{
    PaintedRow row;
    const cv::Mat image(row.height, row.width, CV_8U, row.pixels.data());
    // Rows 70 to 99 of the box's 320 columns, which is where the 30-pixel leads are painted (69.7
    // to 99.7).
    const cv::Mat band = image(cv::Rect(row.x0, row.y1 - 40, row.x1 - row.x0, 30));
    // 28.6 + 8 + 6 is cut to 42 columns. The three teeth start at 4, 18 and 32, so the last ends
    // at column 37 and a dark margin of 4 remains on both sides.
    const int combLength = static_cast<int>(2 * kPitch + 8 + kLeadWidth);
    cv::Mat comb(1, combLength, CV_32F, cv::Scalar(0));
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < kLeadWidth; ++k)
            comb.at<float>(0, static_cast<int>(4 + i * kPitch) + k) = 255;
    cv::Mat profile, spectrum, magnitude, result;
    for (auto _ : state)
    {
        cv::reduce(band, profile, 0, cv::REDUCE_AVG, CV_32F);
        // Takes the first 256 of the 320 columns, a power of two for the transform.
        cv::Mat window = profile(cv::Rect(0, 0, 256, 1)).clone();
        cv::dft(window, spectrum, cv::DFT_COMPLEX_OUTPUT);
        std::vector<cv::Mat> parts;
        cv::split(spectrum, parts);
        cv::magnitude(parts[0], parts[1], magnitude);
        // Bin 0 holds the mean and bin 1 the slowest variation; left in, they could beat the peak
        // of the lead pitch.
        magnitude.at<float>(0, 0) = magnitude.at<float>(0, 1) = 0;
        cv::Point peak;
        // The spectrum of real input is mirrored, so the lower half is enough. A pitch of 14.3 in
        // 256 columns is 17.9 periods, so the peak is expected at bin 18, which reads back as 256
        // / 18 = 14.2 pixels.
        cv::minMaxLoc(magnitude(cv::Rect(0, 0, 128, 1)), nullptr, nullptr, nullptr, &peak);
        // Uses the whole 320-column profile, not the window, giving 279 positions for the comb.
        cv::matchTemplate(profile, comb, result, cv::TM_CCOEFF_NORMED);
        cv::Point best;
        cv::minMaxLoc(result, nullptr, nullptr, nullptr, &best);
        // Both results go into one value, so neither search can be optimised away.
        benchmark::DoNotOptimize(peak.x + best.x);
    }
}

} // namespace

// Runs 64, 128, 256, 512 and 1024. The list in main must name the same sizes, because results are
// looked up by benchmark name.
BENCHMARK(OursFft)->RangeMultiplier(2)->Range(64, 1024)->UseRealTime();
BENCHMARK(FftwFft)->RangeMultiplier(2)->Range(64, 1024)->UseRealTime();
// The two arguments become part of the name, as in OursCorrelate/512/32, and main builds the same
// text. Change them together.
BENCHMARK(OursCorrelate)->Args({512, 32})->Args({2048, 64})->UseRealTime();
BENCHMARK(OursCoarseToFine)->Args({512, 32})->Args({2048, 64})->UseRealTime();
BENCHMARK(OpenCvCorrelate)->Args({512, 32})->Args({2048, 64})->UseRealTime();
// UseRealTime adds /real_time to the name, which the row helper in main appends before its lookup.
BENCHMARK(OursSlanted)->Arg(300)->Arg(900)->UseRealTime();
BENCHMARK(OpenCvRemap)->Arg(300)->Arg(900)->UseRealTime();
BENCHMARK(OursLeadRow)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvLeadRow)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    benchmark::Initialize(&argc, argv);
    // Ours runs on the calling thread: the peers run on one too (FFTW's
    // plans are single-threaded unless its threads are asked for).
    kyv::bench::OneThreadEach();
    // Collects the runs and is asked for ratios afterwards, so it must outlive the printing below.
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Prints a line only when the real-time ratio is above 0, so a pair without a usable result
    // leaves no row.
    const auto row = [&](const std::string& label, const std::string& ours, const std::string& peer)
    {
        const double real = reporter.Ratio(ours + "/real_time", peer + "/real_time");
        if (real > 0)
            std::printf("  %-34s %6.2f %6.2f\n", label.c_str(), real,
                        reporter.Ratio(ours + "/real_time", peer + "/real_time", Clock::Cpu));
    };
    std::printf("\nratio ours / peer (medians, one thread):\n");
    std::printf("  %-34s %6s %6s\n", "", "real", "cpu");
    for (const int n : {64, 128, 256, 512, 1024})
    {
        row("fft_complex / FFTW n " + std::to_string(n), "OursFft/" + std::to_string(n),
            "FftwFft/" + std::to_string(n));
        // FftError does its own transforms, so this line is printed even when the FFT benchmarks
        // did not run.
        std::printf("  %-34s %.2e\n", ("  largest error n " + std::to_string(n)).c_str(),
                    FftError(static_cast<unsigned>(n)));
    }
    for (const char* args : {"512/32", "2048/64"})
    {
        row(std::string("CorrelateTemplate ") + args, std::string("OursCorrelate/") + args,
            std::string("OpenCvCorrelate/") + args);
        // Set against the same full matchTemplate search as the row above, since the peer has no
        // coarse variant here; the two rows can be compared directly.
        row(std::string("CorrelateCoarseToFine ") + args, std::string("OursCoarseToFine/") + args,
            std::string("OpenCvCorrelate/") + args);
    }
    for (const char* length : {"300", "900"})
        row(std::string("SampleImageLine slanted ") + length, std::string("OursSlanted/") + length,
            std::string("OpenCvRemap/") + length);
    // These two benchmarks take no arguments, so their names carry only the /real_time suffix.
    row("CLeadRowMeasurement::Measure", "OursLeadRow", "OpenCvLeadRow");
    benchmark::Shutdown();
    return 0;
}
