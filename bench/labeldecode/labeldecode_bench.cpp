// The board label's Code 128 read of one ruler of 2000 samples: our edge
// profile and decode (and the decode alone) against zbar's linear scanner
// and decoder fed the same grey samples. The label is rendered once, eight
// samples a module with a light blur, and both must read its text before
// anything is timed. One thread each; the ratio is taken from the medians
// of one run.

#include <benchmark/benchmark.h>

#include "bench/common/MedianTimes.h"
#include "engine/inspection/legacy/barcodes/BarcodeRuler.h"
#include "engine/inspection/legacy/barcodes/Code128.h"

#include <zbar.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// zbar's C interface, which its header puts in a namespace for C++.
using namespace zbar;

// Encodes a text as Code 128, draws it as a line of grey samples and has two readers turn it back
// into text. Ours takes the whole line, first to an edge profile and then to text, while zbar is
// fed sample by sample through a scanner tied to its decoder. Label() keeps the one rendering, so
// the check in main and the timed loops read the same samples.
constexpr int kSamples = 2000;
constexpr int kModule = 8;
constexpr const char* kText = "KYV-2026-0042-L"; // code set B

std::vector<int> RenderedLabel()
{
    std::vector<int> symbols{kCode128StartB};
    int sum = kCode128StartB;
    int position = 0;
    for (const char* c = kText; *c != '\0'; ++c)
    {
        // Code set B numbers the printable characters from the space on: 'K' is 75 in ASCII and
        // becomes 43.
        symbols.push_back(*c - 32);
        // The weight is raised before use, so the first character counts once, the second twice.
        // With the start symbol's 104, "KY" gives 104 + 1 * 43 + 2 * 57 = 261.
        sum += ++position * symbols.back();
    }
    symbols.push_back(sum % 103);
    symbols.push_back(kCode128Stop);
    std::vector<int> modules;
    // Each decimal digit of a pattern is the width of one bar or space in modules.
    for (const int s : symbols)
        for (const char d : std::to_string(code128_pattern_of_symbol(s)))
            modules.push_back(d - '0');
    std::vector<int> sharp;
    // The colour simply alternates across symbol borders. That works because a symbol before the
    // stop has six elements, starting with a bar and ending with a space.
    bool bar = true;
    for (const int m : modules)
    {
        sharp.insert(sharp.end(), static_cast<std::size_t>(m * kModule), bar ? 25 : 230);
        bar = !bar;
    }
    // The subtraction is unsigned, so the bars must fit into kSamples. Start, 15 characters and
    // check symbol take 17 * 11 modules of 8 samples, 1496, before the stop; check this when
    // changing the text or module width.
    const std::size_t quiet = (kSamples - sharp.size()) / 2;
    std::vector<int> grey(quiet, 230);
    grey.insert(grey.end(), sharp.begin(), sharp.end());
    grey.resize(kSamples, 230);
    std::vector<int> blurred(grey);
    // Reads grey and writes blurred, so a smoothed sample never feeds the next. At a step from 230
    // to 25 the two samples become 178 and 76; the end samples keep their value.
    for (std::size_t i = 1; i + 1 < grey.size(); ++i)
        blurred[i] = (grey[i - 1] + 2 * grey[i] + grey[i + 1]) / 4;
    return blurred;
}

const std::vector<int>& Label()
{
    static const std::vector<int> label = RenderedLabel();
    return label;
}

std::string OursRead(const std::vector<int>& grey)
{
    const std::vector<int> edges = barcode_edge_profile(grey);
    std::string text;
    decode_code128_profile(text, edges.data(), static_cast<int>(edges.size()), 2);
    return text;
}

// Owns a zbar decoder and the scanner that feeds it. The scanner is created from the decoder, so
// the decoder must be declared first and destroyed last. Copying is ruled out because two owners
// would destroy the same handles.
struct ZbarReader
{
    zbar_decoder_t* decoder = zbar_decoder_create();
    zbar_scanner_t* scanner = zbar_scanner_create(decoder);
    ZbarReader()
    {
        // ZBAR_NONE addresses all symbologies, so this switches everything off before Code 128 is
        // switched on; the other order would leave nothing enabled.
        zbar_decoder_set_config(decoder, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
        zbar_decoder_set_config(decoder, ZBAR_CODE128, ZBAR_CFG_ENABLE, 1);
    }
    ~ZbarReader()
    {
        zbar_scanner_destroy(scanner);
        zbar_decoder_destroy(decoder);
    }
    ZbarReader(const ZbarReader&) = delete;
    ZbarReader& operator=(const ZbarReader&) = delete;

    std::string Read(const std::vector<int>& grey)
    {
        std::string text;
        // Starts from a clean scan, so one reader can be used again for each pass.
        zbar_scanner_new_scan(scanner);
        const auto take = [&](zbar_symbol_type_t found)
        {
            // Only a result above ZBAR_PARTIAL is a complete symbol. The text is copied at once
            // because the decoder reuses its buffer.
            if (found > ZBAR_PARTIAL)
                text.assign(zbar_decoder_get_data(decoder), zbar_decoder_get_data_length(decoder));
        };
        for (const int v : grey)
            take(zbar_scan_y(scanner, v));
        // The scanner reports an edge only after it has passed, so the last bar may still be
        // pending when the samples end. The flush and the new scan push it out, and either may
        // deliver the symbol.
        take(zbar_scanner_flush(scanner));
        take(zbar_scanner_new_scan(scanner));
        return text;
    }
};

void OursRulerAndDecode(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(OursRead(Label()));
}

void OursDecode(benchmark::State& state)
{
    // The profile is made before the loop, so this case times the decoder alone.
    const std::vector<int> edges = barcode_edge_profile(Label());
    std::string text;
    for (auto _ : state)
    {
        decode_code128_profile(text, edges.data(), static_cast<int>(edges.size()), 2);
        benchmark::DoNotOptimize(text.data());
    }
}

void ZbarScanner(benchmark::State& state)
{
    ZbarReader reader;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.Read(Label()));
}

} // namespace

BENCHMARK(OursRulerAndDecode)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(OursDecode)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(ZbarScanner)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    using Clock = kyv::bench::MedianTimeReporter::Clock;
    ZbarReader reader;
    const std::string ours = OursRead(Label());
    const std::string peer = reader.Read(Label());
    if (ours != kText || peer != kText)
    {
        std::fprintf(stderr, "the label reads \"%s\" (ours), \"%s\" (zbar), not \"%s\"\n",
                     ours.c_str(), peer.c_str(), kText);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    kyv::bench::MedianTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / peer (medians, one thread):\n");
    std::printf("  %-40s %6s %6s\n", "", "real", "cpu");
    for (const char* ours : {"OursRulerAndDecode", "OursDecode"})
    {
        // UseRealTime adds "/real_time" to the benchmark's name, and the lookup needs the full
        // name.
        const std::string name = std::string(ours) + "/real_time";
        const double real = reporter.Ratio(name, "ZbarScanner/real_time");
        if (real > 0)
            std::printf("  %-40s %6.2f %6.2f\n", (std::string(ours) + " / zbar scanner").c_str(),
                        real, reporter.Ratio(name, "ZbarScanner/real_time", Clock::Cpu));
    }
    benchmark::Shutdown();
    return 0;
}
