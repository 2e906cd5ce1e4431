// The SOIC correlation search's area scan (AlgSoicCor::ScanAreas) on a
// painted SOIC of two rows of 20 leads, against OpenCV doing the same line
// correlations: the same areas and comb templates, each line the mean of a
// 3-pixel band (cv::blur), scored by cv::matchTemplate (normalised
// correlation coefficient, squared as ours) and its best place by
// cv::minMaxLoc. Both on one thread; the ratio is taken from the medians of
// one run.

#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench/common/MedianTimes.h"
#include "engine/components/soic/AlgSoicCor.h"
#include "engine/image/CImage.h"
#include "platform/sim/scene/PartPainter.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{

// One painted part is built on first use and shared by both benchmarks, so they scan identical
// pixels. The search object sets up its areas and row templates, and the OpenCV side reads both
// from it instead of deriving its own, which keeps the amount of work comparable. Each side scores
// every scan line of every area. After the runs, main prints the ratio for real and for CPU time.
constexpr int kLeads = 20;
constexpr double kPitch = 12.7;
constexpr int kLeadWidth = 6;
constexpr int kLeadLength = 14;
constexpr int kBody = 60;

// Rows along x: the scan lines are image rows.
struct Soic
{
    int width = 0;
    int height = 0;
    int x1 = 30, y1 = 30, x2 = 0, y2 = 0;
    std::vector<unsigned char> pixels;
    CImage image;
    // Declared before the search that is given a reference to it, so it is destroyed after the
    // search.
    std::unique_ptr<SoicCorrelationProfiles> profiles = std::make_unique<SoicCorrelationProfiles>();
    std::unique_ptr<AlgSoicCor> search;

    Soic()
    {
        // With these constants x2 = 30 + int(23 * 12.7) = 322 and y2 = 30 + 60 + 14 + 32 = 136,
        // and a margin of 30 makes the picture 352 by 166.
        x2 = x1 + static_cast<int>((kLeads + 3) * kPitch);
        y2 = y1 + kBody + kLeadLength + 32;
        width = x2 + 30;
        height = y2 + 30;
        kyv::sim::PartPainter painter(width, height);
        // The added fractions put the centre at 176.3, 83.2, off the whole-pixel grid.
        const double cx = (x1 + x2) / 2.0 + 0.3;
        const double cy = (y1 + y2) / 2.0 + 0.2;
        painter.AddBody(cx, cy, (kLeads + 1) * kPitch, kBody - kLeadLength);
        // The leads lie evenly about the centre: i = 0 is 9.5 pitches to the left, at 176.3 -
        // 120.65 = 55.65, and i = 19 as far to the right. The rows are 30 above and below the
        // centre.
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < kLeads; ++i)
                painter.AddLead(cx + (i - (kLeads - 1) / 2.0) * kPitch,
                                cy + (row == 0 ? -1 : 1) * kBody / 2.0, kLeadWidth, kLeadLength);
        painter.SetNoise(8, 5);
        pixels = painter.Paint();
        image.AttachRows(width, height, pixels.data(), width, IMAGE_GRAY_8U);
        // The image and the search both receive the raw pixel pointer, so the vector must not be
        // resized from here on. The pitch is passed in tenths of a pixel, 12.7 becoming 127.
        search = std::make_unique<AlgSoicCor>(
            x1, y1, x2, y2, 1, 1, width, height, pixels.data(), pixels.data(), kLeads, kLeads, 0, 0,
            static_cast<int>(kPitch * 10), kLeadWidth, kLeadLength, 0, kBody, 0, *profiles);
        // Must come before any scan, and before the peer asks for the areas.
        search->SetSearchAreas();
    }
};

Soic& Part()
{
    // Both benchmarks call this ahead of their loops, so painting and set-up are not timed.
    static Soic soic;
    return soic;
}

void OursScanAreas(benchmark::State& state)
{
    Soic& s = Part();
    for (auto _ : state)
    {
        s.search->ScanAreas(&s.image);
        benchmark::DoNotOptimize(s.profiles->score1.Samples());
    }
}

void OpenCvLineCorrelations(benchmark::State& state)
{
    Soic& s = Part();
    const cv::Mat picture(s.height, s.width, CV_8UC1, s.pixels.data());
    const int extension = s.search->Extension();
    std::vector<cv::Mat> templates;
    for (int row = 0; row < 2; ++row)
    {
        CProfile t;
        s.search->MakeRowTemplate(row, t);
        // matchTemplate needs image and template of the same type, so the template is stored as
        // float and each area is converted to float too.
        cv::Mat m(1, t.Size(), CV_32F);
        for (int i = 0; i < t.Size(); ++i)
            m.at<float>(0, i) = static_cast<float>(t.At(i));
        templates.push_back(m);
    }
    cv::Mat area, band, result;
    std::vector<double> scores, positions;
    for (auto _ : state)
    {
        scores.clear();
        positions.clear();
        for (int k = 0; k < s.search->AreaCount(); ++k)
        {
            const AlgSoicCor::Area& a = s.search->AreaAt(k);
            // Rows across - 1 .. across + 1 for the 3-pixel band of each line.
            const cv::Rect roi(a.alongStart - extension, a.acrossStart - 1,
                               a.alongEnd - a.alongStart + 1 + 2 * extension,
                               a.acrossEnd - a.acrossStart + 3);
            picture(roi).convertTo(area, CV_32F);
            // The kernel is one pixel wide and three high, so it averages across lines only and
            // leaves the profile along the line unsmoothed.
            cv::blur(area, band, cv::Size(1, 3));
            // Areas 1 and 3 use the second row's template, the others the first row's.
            const cv::Mat& templ = templates[static_cast<std::size_t>(k == 1 || k == 3)];
            // The first and last rows only feed the means of their neighbours; their own means
            // would rest on made-up border pixels, so they are not scored.
            for (int line = 1; line < band.rows - 1; ++line)
            {
                cv::matchTemplate(band.row(line), templ, result, cv::TM_CCOEFF_NORMED);
                double best = 0;
                cv::Point where;
                cv::minMaxLoc(result, nullptr, &best, nullptr, &where);
                // A coefficient of 0.9 scores 81. The match position is the template's left edge,
                // so half its width is added to get the centre: a 21-wide template found at 5 is
                // centred at 15, counted from the region's left edge.
                scores.push_back(100 * best * best);
                positions.push_back(where.x + (templ.cols - 1) / 2.0);
            }
        }
        benchmark::DoNotOptimize(scores.data());
    }
}

} // namespace

// No repetition count is set here, so a median over several runs needs --benchmark_repetitions on
// the command line.
BENCHMARK(OursScanAreas)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OpenCvLineCorrelations)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    benchmark::Initialize(&argc, argv);
    // OpenCV may otherwise spread its work over several threads, which would spoil a comparison
    // meant for one.
    cv::setNumThreads(1);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / peer (medians, one thread):\n");
    std::printf("  %-34s %6s %6s\n", "", "real", "cpu");
    const double real =
        reporter.Ratio("OursScanAreas/real_time", "OpenCvLineCorrelations/real_time");
    if (real > 0)
        std::printf("  %-34s %6.2f %6.2f\n", "ScanAreas 2 x 20 leads / OpenCV", real,
                    reporter.Ratio("OursScanAreas/real_time", "OpenCvLineCorrelations/real_time",
                                   Clock::Cpu));
    benchmark::Shutdown();
    return 0;
}
