// Board barcode labels: zint's Code 39 and Code 128 labels (code sets A, B
// and C; forward, turned round, split in three overlapping boxes) rendered
// into board-like images read as zbarimg reads them; a misprinted symbol
// ends in "_misread"; the decoders' own cases on made-up profiles.

#include "LabelImages.h"
#include "LegacyFixture.h"

#include "engine/inspection/legacy/barcodes/BarcodeAssembly.h"
#include "engine/inspection/legacy/barcodes/BarcodeDumps.h"
#include "engine/inspection/legacy/barcodes/BarcodeLabels.h"
#include "engine/inspection/legacy/barcodes/BarcodeRuler.h"
#include "engine/inspection/legacy/barcodes/Code128.h"
#include "engine/inspection/legacy/barcodes/Code39.h"
#include "engine/inspection/legacy/board/ScanContext.h"

#include "engine/board/links/ResultsLink.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "engine/image/display/ImagePlanes.h"

#include <iostream>
#include <sstream>
#include <vector>

namespace
{

// Keeps the barcodes in the order they were handed over, so a test can tell that nothing was
// written from an empty text being written.
struct BarcodeSink final : ResultsLink
{
    void WriteInBarcodeData(const std::string& barcode) override { written.push_back(barcode); }
    std::vector<std::string> written;
};

std::string LogText()
{
    std::ostringstream text;
    WriteLogHistory(text);
    return text.str();
}

// Log lines with their texts for the tests that read them.
struct LogWithTexts
{
    LogWithTexts() { TheGeneralLogSettings().crashArguments = true; }
    // Resets the log settings when the test leaves by any path, so the texts don't stay switched
    // on for the next test.
    ~LogWithTexts() { ResetGeneralLogForTesting(); }
};

// Grey values of a label given as module widths (bar first), each module
// `module` pixels, with quiet zones; the edge profile of it.
std::vector<int> EdgeProfileOfModules(const std::vector<int>& widths, int module)
{
    std::vector<int> grey(40, 230);
    bool bar = true;
    for (const int w : widths)
    {
        // Widths 2, 1 at 4 pixels a module give 8 pixels of grey 20, then 4 of grey 230. The list
        // must start with a bar, since the colour is taken from the position alone.
        grey.insert(grey.end(), static_cast<std::size_t>(w * module), bar ? 20 : 230);
        bar = !bar;
    }
    grey.insert(grey.end(), 40, 230);
    return barcode_edge_profile(grey);
}

std::vector<int> DigitsOf(int pattern)
{
    // The digits of a pattern are its element widths, bar and space in turn: 212222 gives 2, 1, 2,
    // 2, 2, 2.
    std::vector<int> digits;
    for (const char c : std::to_string(pattern))
        digits.push_back(c - '0');
    return digits;
}

// Module widths of a Code 128 symbol list (start first, check computed
// unless given, stop added).
std::vector<int> Code128Modules(std::vector<int> symbols, int check = -1)
{
    // A negative check means compute it, so a caller can pass 0 as a deliberately wrong check
    // symbol.
    if (check < 0)
    {
        // The start symbol counts once and each later symbol is weighted by its position. For
        // start C (105), 1, 23 the sum is 105 + 1 * 1 + 2 * 23 = 152, and 152 % 103 = 49.
        long long sum = symbols[0];
        for (std::size_t i = 1; i < symbols.size(); ++i)
            sum += static_cast<long long>(i) * symbols[i];
        check = static_cast<int>(sum % 103);
    }
    symbols.push_back(check);
    symbols.push_back(kCode128Stop);
    std::vector<int> widths;
    for (const int s : symbols)
        for (const int d : DigitsOf(code128_pattern_of_symbol(s)))
            widths.push_back(d);
    return widths;
}

// Runs the label reader on a picture held in memory. Show points the global image variables at a
// copy of the picture, SetType picks the symbology and the presence limit, and proc_barcode_label
// then reads from those globals and reports through the installed sink. The globals and the scan
// context outlive a test, so SetUp and TearDown bracket each one with a save, a restore and
// resets.
class BarcodeLabels : public LegacyFixture
{
protected:
    void SetUp() override
    {
        LegacyFixture::SetUp();
        TheGeneralLogSettings().crashArguments = true;
        scan_context().Reset();
        scan_context().scan.fast = 1;
        // Taken before a test calls Show, while the globals still hold their outside values.
        saved_ = {vram, XS, YS, image_pitch};
        sinkInstalled_ = install_results_link(sink_);
        folder_ = std::filesystem::current_path();
    }
    void TearDown() override
    {
        // vram may still point into image_, which dies with the fixture, so the old pointer has to
        // come back here.
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
        scan_context().Reset();
        ResetGeneralLogForTesting();
        LegacyFixture::TearDown();
    }
    void Show(const cv::Mat& image)
    {
        // The bytes are copied because vram must stay valid after the caller's Mat has gone. A
        // second Show may move the vector's storage, which is why the pointer is set again after
        // every assign.
        image_.assign(image.datastart, image.dataend);
        vram = image_.data();
        XS = image.cols;
        YS = image.rows;
        // The pitch is the byte length of a row in the Mat, which can differ from its width in
        // general.
        image_pitch = static_cast<int>(image.step);
    }
    void SetType(int camdata1, int camdata2, int presence = 0)
    {
        // The second camdata value is the barcode key: the tests here use 0 for Code 39 and 1 for
        // Code 128.
        CurTypeGeometry& g = scan_context().road.dispatch.geometry;
        g.camdata = {camdata1, camdata2, 0, 0};
        g.presenceLimit = presence;
    }
    // Reads the label box as one label; the text written as the barcode
    // (empty when none).
    std::string ReadSingle(const cv::Rect& box, int key)
    {
        SetType(0, key);
        AlgResults results{};
        // Emptied first, so a label that writes nothing can't return the text of an earlier one.
        sink_.written.clear();
        EXPECT_EQ(proc_barcode_label(box.x, box.y, box.x + box.width, box.y + box.height, 0, 0,
                                     "LBL1", results),
                  1);
        EXPECT_GT(results[kResultPresence], 0);
        return sink_.written.empty() ? std::string() : sink_.written.back();
    }

    BarcodeSink sink_;
    // Declared after sink_, so it is destroyed before the sink it was given.
    LinkInstallation<ResultsLink> sinkInstalled_;
    std::filesystem::path folder_;
    std::vector<unsigned char> image_;
    struct Saved
    {
        unsigned char* vram;
        int xs, ys, pitch;
    } saved_{};
};

// The expected text is zbarimg's reading and not the request's data, because the data holds
// escapes: AB\tCD is requested with a backslash and a t but printed as a tab character.
TEST_F(BarcodeLabels, ZintLabelsReadAsZbarReadsThem)
{
    struct Case
    {
        LabelRequest request;
        int key;
    };
    const Case cases[] = {
        {{8, "KYV-42 A.B", 2, false}, 0},      // Code 39
        {{8, "PCB$7/9+%", 2, true}, 0},        // Code 39 turned round
        {{20, "Board-label x7", 2, false}, 1}, // Code 128 set B
        {{20, "Board-label x7", 2, true}, 1},  // set B turned round
        {{20, "20261215184212", 2, false}, 1}, // set C
        {{20, "90817263", 2, true}, 1},        // set C turned round
        {{20, "AB\\tCD\\r9", 2, false}, 1},    // set A (control characters)
        {{20, "PANEL\\t07", 2, true}, 1},      // set A turned round
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.request.data + (c.request.reversed ? " reversed" : ""));
        const PlacedLabel placed = place_label(c.request, folder_);
        // Without this, a failed reference reading would equal a failed reading by the engine,
        // both being empty.
        ASSERT_FALSE(placed.zbarText.empty());
        Show(placed.image);
        EXPECT_EQ(ReadSingle(placed.label, c.key), placed.zbarText);
    }
}

TEST_F(BarcodeLabels, ThreeOverlappingPartsJoinToTheLabel)
{
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        // The parts of the forward pass would otherwise still be stored when the reversed pass
        // begins.
        one_d_multi_init();
        const PlacedLabel placed = place_label({20, "SPLIT-LABEL-0042", 2, reversed}, folder_);
        ASSERT_FALSE(placed.zbarText.empty());
        Show(placed.image);
        SetType(0, 1);
        const cv::Rect& l = placed.label;
        const int third = l.width / 3;
        const int halfOverlap = 22;
        // The inner edges are widened by 22 pixels to both sides, so neighbours share 44. A label
        // at x 100 and 600 wide has edges 100, 300, 500, 700 and gives the parts 100 to 322, 278
        // to 522 and 478 to 700.
        const int edges[4] = {l.x, l.x + third, l.x + 2 * third, l.x + l.width};
        for (int part = 1; part <= 3; ++part)
        {
            const int x1 = part == 1 ? edges[0] : edges[part - 1] - halfOverlap;
            const int x2 = part == 3 ? edges[3] : edges[part] + halfOverlap;
            AlgResults results{};
            sink_.written.clear();
            EXPECT_EQ(proc_barcode_label(x1, l.y, x2, l.y + l.height, 0, 0,
                                         "LBL_" + std::to_string(part), results),
                      1);
            EXPECT_TRUE(sink_.written.empty()); // a part is never the board's barcode
        }
        EXPECT_EQ(scan_context().barcodes.parts.count, 3);
        read_1d_multipart_barcode_label(0);
        ASSERT_EQ(sink_.written.size(), 1U);
        EXPECT_EQ(sink_.written.back(), placed.zbarText);
        if (HasFailure())
            std::cerr << LogText();
        EXPECT_TRUE(std::filesystem::exists(folder_ / "tmp" / "corr.gp"));
    }
}

TEST_F(BarcodeLabels, WeakPartIsDecodedButNotHandedOn)
{
    const PlacedLabel placed = place_label({20, "WEAK-PART-77", 2, false}, folder_);
    Show(placed.image);
    one_d_multi_init();
    const cv::Rect& l = placed.label;
    const int half = l.width / 2;
    SetType(0, 1, 0);
    AlgResults results{};
    proc_barcode_label(l.x, l.y, l.x + half + 25, l.y + l.height, 0, 0, "W_1", results);
    // The first part's own presence value serves as the yardstick for the second part's limit, so
    // the test needs no fixed number that would depend on the rendering.
    const int weight = results[kResultPresence];
    SetType(0, 1, weight + 1000); // the second part under its limit
    proc_barcode_label(l.x + half - 25, l.y, l.x + l.width, l.y + l.height, 0, 0, "W_2", results);
    // The good flags are indexed by part number, starting at 1.
    EXPECT_EQ(scan_context().barcodes.parts.good[1], 1);
    EXPECT_EQ(scan_context().barcodes.parts.good[2], 0);
    sink_.written.clear();
    read_1d_multipart_barcode_label(0);
    // Both parts are joined and decoded, as the log lines below show, but one part that is not
    // good is enough to keep the text from the sink.
    EXPECT_TRUE(sink_.written.empty());
    const std::string log = LogText();
    EXPECT_NE(log.find("good = 0, bc.count = 2, dsp = 0"), std::string::npos);
    EXPECT_NE(log.find("read  multi-part barcode. Value: WEAK-PART-77"), std::string::npos);
}

TEST_F(BarcodeLabels, PartNumbersAndKeysOutsideTheirRangeReadNothing)
{
    const PlacedLabel placed = place_label({20, "X1", 2, false}, folder_);
    Show(placed.image);
    const cv::Rect& l = placed.label;
    AlgResults results{};
    // A value the reader would not produce by clearing: 0 afterwards means the element was
    // written, 7 means it was left alone.
    results.fill(7);
    SetType(0, 1);
    // One number below the range of 1 to 10, one just above it, and one of twenty digits that
    // doesn't fit a 64-bit integer, so converting the suffix has to cope with overflow.
    for (const char* name : {"LBL_0", "LBL_11", "LBL_99999999999999999999"})
    {
        SCOPED_TRACE(name);
        results[kResultPresence] = 7;
        EXPECT_EQ(proc_barcode_label(l.x, l.y, l.br().x, l.br().y, 0, 0, name, results), 1);
        EXPECT_EQ(results[kResultPresence], 0);
        EXPECT_EQ(scan_context().barcodes.parts.count, 0);
    }
    EXPECT_NE(LogText().find("refused: at most 10 parts"), std::string::npos);
    // Key 3 (CAMDATA 0, 3) is no barcode setting: element 0 stays.
    SetType(0, 3);
    results[kResultPresence] = 7;
    // A wrong key returns 0 and leaves the result untouched, whereas a refused part number returns
    // 1 and clears the presence.
    EXPECT_EQ(proc_barcode_label(l.x, l.y, l.br().x, l.br().y, 0, 0, "LBL", results), 0);
    EXPECT_EQ(results[kResultPresence], 7);
    EXPECT_NE(LogText().find("Error: Invalid barcode type\n"), std::string::npos);
}

// Checks the table by the code's own rules instead of against a second copy: the widths add up to
// 11 modules (13 for the stop) and the bars cover an even number of them. For 212222 the sum is 11
// and the bars are 2 + 2 + 2 = 6.
TEST(Code128, SymbolTableIsTheStandards)
{
    for (int v = 0; v <= kCode128Stop; ++v)
    {
        const std::vector<int> d = DigitsOf(code128_pattern_of_symbol(v));
        int modules = 0, bars = 0;
        for (std::size_t i = 0; i < d.size(); ++i)
        {
            modules += d[i];
            // Elements at even positions are bars, as a symbol starts with one.
            bars += i % 2 == 0 ? d[i] : 0;
        }
        EXPECT_EQ(modules, v == kCode128Stop ? 13 : 11) << v;
        EXPECT_EQ(bars % 2, 0) << v;
        if (v < kCode128Stop)
        {
            EXPECT_EQ(code128_symbol_of_key(code128_pattern_of_symbol(v)), v);
        }
    }
    // Six single modules add up to 6, not 11, so no symbol can have this pattern.
    EXPECT_EQ(code128_symbol_of_key(111111), kCode128Unknown);
}

TEST(Code128, SymbolsToTextByCodeSet)
{
    struct Case
    {
        std::vector<int> symbols;
        std::string text;
    };
    // In set B a value stands for the character 32 above it, so 33 is A and 66 is b. In set A
    // values from 64 up are control characters, so 73 is a tab (9) and 77 a carriage return (13).
    // In set C a value is two digits, so 5 gives "05". The last case has no start symbol and
    // yields no text.
    const Case cases[] = {
        {{kCode128StartC, 1, 23}, "0123"},
        {{kCode128StartB, 33, 66, 100, 40}, "AbH"},  // 100 (a function symbol in B) skipped
        {{kCode128StartA, 33, 73, 100, 65}, "A\ta"}, // switch A to B
        {{kCode128StartB, 99, 12, 101, 77}, "12\r"}, // B to C to A
        {{kCode128StartA, 99, 5, 100, 17}, "051"},
        {{42, 1, 2}, ""},
    };
    for (const Case& c : cases)
    {
        std::string text;
        EXPECT_EQ(code128_to_ascii(c.symbols.data(), text, static_cast<int>(c.symbols.size())),
                  static_cast<int>(c.text.size()));
        EXPECT_EQ(text, c.text);
    }
}

TEST(Code128, DecodesSetCForwardAndBackwards)
{
    const std::vector<int> modules = Code128Modules({kCode128StartC, 1, 23});
    std::vector<int> profile = EdgeProfileOfModules(modules, 4);
    std::string text;
    // Start, two data symbols and the check (the stop is no symbol).
    EXPECT_EQ(decode_code128_profile(text, profile.data(), static_cast<int>(profile.size()), 2), 4);
    EXPECT_EQ(text, "0123");
    // Start, two data symbols and check have 6 elements each and the stop has 7, so 31 in all. An
    // odd count means the reversed list starts with a bar too, as EdgeProfileOfModules needs.
    const std::vector<int> backwards(modules.rbegin(), modules.rend());
    profile = EdgeProfileOfModules(backwards, 4);
    decode_code128_profile(text, profile.data(), static_cast<int>(profile.size()), 2);
    EXPECT_EQ(text, "0123");
}

TEST(Code128, WrongCheckSymbolIsAMisread)
{
    // Data symbol 23 printed as 24 (both valid), the check kept for 23.
    const std::vector<int> good = Code128Modules({kCode128StartC, 1, 23});
    // The check for 23 is 152 % 103 = 49, while 24 would need 154 % 103 = 51, so every symbol is
    // valid and only the sum gives the misprint away.
    const int check = (kCode128StartC + 1 * 1 + 2 * 23) % 103;
    for (const bool backwards : {false, true})
    {
        std::vector<int> modules = Code128Modules({kCode128StartC, 1, 24}, check);
        if (backwards)
            std::reverse(modules.begin(), modules.end());
        const std::vector<int> profile = EdgeProfileOfModules(modules, 4);
        std::string text;
        const int n =
            decode_code128_profile(text, profile.data(), static_cast<int>(profile.size()), 2);
        // On a misread the return value is the length of the text, here 12, and not the number of
        // symbols as after a good read.
        EXPECT_EQ(n, static_cast<int>(text.size()));
        EXPECT_EQ(text, "0124_misread");
    }
    ASSERT_FALSE(good.empty());
}

TEST(Code128, LongTextsAreBoundedAndKeepTheirSuffix)
{
    std::vector<int> symbols{kCode128StartB};
    // Values 33 to 58 are A to Z in set B, so the 70 symbols spell the alphabet over and over and
    // exceed the 52 characters a text may have.
    for (int i = 0; i < 70; ++i)
        symbols.push_back(33 + i % 26);
    std::vector<int> profile = EdgeProfileOfModules(Code128Modules(symbols), 4);
    std::string text;
    decode_code128_profile(text, profile.data(), static_cast<int>(profile.size()), 2);
    EXPECT_EQ(text.size(), 52U);
    EXPECT_EQ(text.substr(0, 3), "ABC");
    // A misprint in a long label still ends in the suffix.
    profile = EdgeProfileOfModules(Code128Modules(symbols, 0), 4);
    decode_code128_profile(text, profile.data(), static_cast<int>(profile.size()), 2);
    EXPECT_EQ(text.size(), 52U);
    // The suffix takes 8 of the 52 characters, so the label's text is cut to 44 to make room for
    // it.
    EXPECT_EQ(text.substr(44), "_misread");
    // Nothing readable at all.
    const std::vector<int> flat(300, 0);
    EXPECT_EQ(decode_code128_profile(text, flat.data(), 300, 2), 8);
    EXPECT_EQ(text, "_misread");
}

// The start character * has the pattern nwnnwnwnn. Read from the other end it is nnwnwnnwn, which
// is the letter P, and that is how the decoder can tell a label that is turned round.
TEST(Code39, StartReadBackwardsAsPUsesReverseIndexing)
{
    const LogWithTexts logged;
    // Narrow 1, wide 3; characters with a narrow gap between.
    const auto widths = [](const char* pattern)
    {
        std::vector<int> w;
        for (const char* p = pattern; *p != '\0'; ++p)
            w.push_back(*p == 'w' ? 3 : 1);
        return w;
    };
    // '*', 'A', '1', '*'.
    std::vector<int> modules;
    for (const char* c : {"nwnnwnwnn", "wnnnnwnnw", "wnnwnnnnw", "nwnnwnwnn"})
    {
        const std::vector<int> w = widths(c);
        modules.insert(modules.end(), w.begin(), w.end());
        modules.push_back(1);
    }
    // Drops the gap after the last character, so the list ends on a bar and can be reversed
    // without swapping bars and spaces.
    modules.pop_back();
    std::vector<int> profile = EdgeProfileOfModules(modules, 4);
    std::string text;
    // The count covers A and 1 but neither *, unlike the Code 128 count, which includes start and
    // check.
    EXPECT_EQ(decode_code39_profile(text, profile.data(), static_cast<int>(profile.size()), 2), 2);
    EXPECT_EQ(text, "A1");
    const std::vector<int> backwards(modules.rbegin(), modules.rend());
    profile = EdgeProfileOfModules(backwards, 4);
    EXPECT_EQ(decode_code39_profile(text, profile.data(), static_cast<int>(profile.size()), 2), 2);
    EXPECT_EQ(text, "A1");
    EXPECT_NE(LogText().find("Barcode backwards - using reverse indexing"), std::string::npos);
    // Cut before its stop: truncated.
    profile = EdgeProfileOfModules(std::vector<int>(modules.begin(), modules.end() - 6), 4);
    decode_code39_profile(text, profile.data(), static_cast<int>(profile.size()), 2);
    EXPECT_EQ(text, "A1_truncated");
    // 'A' where the start should be, at both ends.
    std::vector<int> noStart = widths("wnnnnwnnw");
    noStart.push_back(1);
    const std::vector<int> a = widths("wnnnnwnnw");
    noStart.insert(noStart.end(), a.begin(), a.end());
    profile = EdgeProfileOfModules(noStart, 4);
    decode_code39_profile(text, profile.data(), static_cast<int>(profile.size()), 2);
    EXPECT_EQ(text, "bad_start_char");
}

// Whatever the caller passes, the name is reduced to its last component, with either kind of
// slash. A leading dot, blanks and * become underscores, and an empty name gets a default.
TEST(BarcodeDumps, PlainNamesInTheTemporaryFolder)
{
    EXPECT_EQ(barcode_dump_file_name("../../etc/passwd"), "passwd");
    EXPECT_EQ(barcode_dump_file_name("C:\\tmp\\corr.gp"), "corr.gp");
    EXPECT_EQ(barcode_dump_file_name("..gp"), "_.gp");
    EXPECT_EQ(barcode_dump_file_name("R 12*x"), "R_12_x");
    EXPECT_EQ(barcode_dump_file_name(""), "dump");
}

// The text up to the colon and the folders after it are dropped, leaving x, to which the extension
// is added. Values go one to a line, doubles with six decimals.
TEST_F(BarcodeLabels, ProfileDumpTakesTheNameAfterTheColon)
{
    const int values[] = {3, -4, 5};
    dump_barcode_profile("panel2:U7/../x", values, 3);
    EXPECT_EQ(Read("tmp/x.gp"), "3\n-4\n5\n");
    const double curve[] = {0.5, 2.0};
    dump_double_vector("\\tmp\\corr.gp", curve, 2);
    EXPECT_EQ(Read("tmp/corr.gp"), "0.500000\n2.000000\n");
    EXPECT_NE(LogText().find("barcode profile dump succeeded: x.gp"), std::string::npos);
}

// A second part of 40 samples is too short to be overlapped, so joining stops and returns the 200
// samples of the first part.
TEST(BarcodeAssembly, ShortPartsAreNotOverlapped)
{
    const LogWithTexts logged;
    BarcodeParts parts;
    parts.count = 2;
    parts.length[1] = 200;
    parts.length[2] = 40;
    for (int i = 0; i < 200; ++i)
        parts.profile[0][static_cast<std::size_t>(i)] = i;
    const std::vector<int> joined = assemble_barcode_parts(parts);
    EXPECT_EQ(joined.size(), 200U);
    EXPECT_NE(LogText().find("barcode: refused the part after 200 samples"), std::string::npos);
}

} // namespace
