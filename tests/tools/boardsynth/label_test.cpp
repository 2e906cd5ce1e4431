// The board label: its Code 128 bars in the scene, read by zbarimg from the
// snap the 2-D camera takes of its view; its location, view and type; and a
// misprint that zbarimg refuses (its check symbol no longer matches). Boards
// without a label stay as they were.

#include "tools/boardsynth/lib/BoardSynth.h"

#include "platform/sim/scene/BoardScene.h"

#include "engine/inspection/legacy/barcodes/BarcodeRuler.h"
#include "engine/inspection/legacy/barcodes/Code128.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

using namespace kyv::boardsynth;

BoardSpec LabelSpec(const std::string& text, bool misprint)
{
    BoardSpec spec;
    spec.name = "lab";
    spec.panels = 1;
    spec.locationsPerPanel = 12;
    spec.seed = 19;
    spec.cameraViews = true;
    spec.label = text;
    spec.labelMisprint = misprint;
    return spec;
}

constexpr int kSnapWidth = 1024;
constexpr int kSnapHeight = 576;

// The snap the 2-D camera takes with the board point (x, y) at its centre.
std::vector<unsigned char> SnapAt(const SynthBoard& board, double x, double y)
{
    const kyv::sim::SceneDescription scene = SceneOf(board);
    const kyv::sim::StageMapping& m = scene.mapping;
    const double stageX = (x - m.crossOffset - m.snapOffsetX) / m.crossScale;
    const double stageY = (y - m.scanOffset - m.snapOffsetY) / m.scanScale;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(kSnapWidth * kSnapHeight));
    kyv::sim::BoardScene(scene).Snap(pixels.data(), kSnapWidth, kSnapHeight, stageX, stageY);
    return pixels;
}

// The engine's Code 128 reading of the snap's middle row.
std::string EngineReadsSnapAt(const SynthBoard& board, double x, double y)
{
    const std::vector<unsigned char> pixels = SnapAt(board, x, y);
    const auto row = pixels.begin() + (kSnapHeight / 2) * kSnapWidth;
    const std::vector<int> edges = barcode_edge_profile(std::vector<int>(row, row + kSnapWidth));
    std::string text;
    decode_code128_profile(text, edges.data(), static_cast<int>(edges.size()), 2);
    return text;
}

// zbarimg's reading of the snap, written as a PGM file.
std::string ZbarReadsSnapAt(const SynthBoard& board, double x, double y)
{
    const int width = kSnapWidth, height = kSnapHeight;
    const std::vector<unsigned char> pixels = SnapAt(board, x, y);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("label_" + std::to_string(::getpid()) + ".pgm");
    {
        std::ofstream out(file, std::ios::binary);
        out << "P5\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(pixels.data()),
                  static_cast<std::streamsize>(pixels.size()));
    }
    std::string text;
    if (FILE* pipe = ::popen(("zbarimg --raw -q " + file.string() + " 2>/dev/null").c_str(), "r"))
    {
        char buffer[256];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        ::pclose(pipe);
    }
    std::filesystem::remove(file);
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

const SynthLocation& LabelOf(const SynthBoard& board)
{
    for (const SynthLocation& l : board.locations)
        if (l.name == kLabelLocationName)
            return l;
    throw std::runtime_error("no label");
}

} // namespace

TEST(BoardLabel, TheSnapOfItsViewReadsAsItsText)
{
    for (const std::string text : {"KYV42", "ab-7 Z~!", "0"})
    {
        SCOPED_TRACE(text);
        const SynthBoard board = Synthesise(LabelSpec(text, false));
        const SynthLocation& label = LabelOf(board);
        EXPECT_EQ(ZbarReadsSnapAt(board, label.x, label.y), text);
        EXPECT_EQ(EngineReadsSnapAt(board, label.x, label.y), text);
        EXPECT_FALSE(label.deposit.has_value());
        EXPECT_EQ(board.truth.back().location, kLabelLocationName);
        EXPECT_EQ(board.truth.back().bit, 0);
    }
}

TEST(BoardLabel, AMisprintKeepsTheCheckSymbolOfTheText)
{
    const SynthBoard misprinted = Synthesise(LabelSpec("KYV42", true));
    const SynthLocation& label = LabelOf(misprinted);
    // zbar verifies the check symbol: the misprint is no label to it.
    EXPECT_EQ(ZbarReadsSnapAt(misprinted, label.x, label.y), "");
    EXPECT_EQ(EngineReadsSnapAt(misprinted, label.x, label.y), "LYV42_misread");
    const std::string a = Code128LabelModules("KYV42", false);
    const std::string b = Code128LabelModules("KYV42", true);
    ASSERT_EQ(a.size(), b.size());
    // Start symbol and the last data symbols, check and stop the same; the
    // first data symbol ('K') printed as 'L'.
    EXPECT_EQ(a.substr(0, 11), b.substr(0, 11));
    EXPECT_NE(a.substr(11, 11), b.substr(11, 11));
    EXPECT_EQ(b.substr(11, 11), Code128LabelModules("L", false).substr(11, 11));
    EXPECT_EQ(a.substr(22), b.substr(22));
}

TEST(BoardLabel, ItsViewComesFirstAndItsTypeReadsCode128)
{
    const SynthBoard board = Synthesise(LabelSpec("KYV42", false));
    const SynthLocation& label = LabelOf(board);
    const std::string views = ViewFileText(board);
    const std::size_t first = views.find("V: ");
    ASSERT_NE(first, std::string::npos);
    const std::size_t second = views.find("V: ", first + 1);
    const std::string firstView = views.substr(first, second - first);
    EXPECT_NE(firstView.find(kLabelLocationName), std::string::npos);
    EXPECT_EQ(firstView.find("R: "), firstView.rfind("R: ")); // its only row
    EXPECT_EQ(firstView.rfind("V: " + std::to_string(label.x) + " " + std::to_string(label.y), 0),
              0u);
    const std::string library = LibraryEntriesText(board);
    const std::size_t record = library.find("DEVICE    lsyn_label");
    ASSERT_NE(record, std::string::npos);
    EXPECT_NE(library.find("CAMDATA     0       1       0       0", record), std::string::npos);
    EXPECT_NE(library.find("THRESH      5", record), std::string::npos);
    // The label lies on the board, clear of every location.
    EXPECT_LE(label.y + LabelType().padLength, board.length);
    for (const SynthLocation& l : board.locations)
        if (&l != &label)
        {
            EXPECT_GT(std::abs(l.y - label.y), 2000) << l.name;
        }
}

TEST(BoardLabel, WithoutALabelTheBoardIsAsBefore)
{
    BoardSpec plain = LabelSpec("", false);
    const SynthBoard without = Synthesise(plain);
    const SynthBoard with = Synthesise(LabelSpec("KYV42", false));
    EXPECT_EQ(SceneText(SceneOf(without)).find("rectangle"), std::string::npos);
    // The label only adds: its location last, its type last.
    ASSERT_EQ(with.locations.size(), without.locations.size() + 1);
    const std::string placement = PlacementText(without);
    EXPECT_EQ(PlacementText(with).substr(0, placement.size()), placement);
    const std::string library = LibraryEntriesText(without);
    EXPECT_EQ(LibraryEntriesText(with).substr(0, library.size()), library);
    EXPECT_EQ(TruthText(with).substr(0, TruthText(without).size()), TruthText(without));
}

TEST(BoardLabel, LabelsOutsideTheSetAreRefused)
{
    for (const std::string& text : {std::string("NINECHARS"), std::string("tab\there")})
        EXPECT_FALSE(CheckSpec(LabelSpec(text, false)).empty()) << text;
    BoardSpec spec = LabelSpec("OK", false);
    spec.cameraViews = false;
    EXPECT_FALSE(CheckSpec(spec).empty());
    EXPECT_FALSE(CheckSpec(LabelSpec("", true)).empty());
    EXPECT_TRUE(CheckSpec(LabelSpec("OK", true)).empty());
}
