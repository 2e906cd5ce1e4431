/*
 * Reads one-dimensional barcode labels, whole or split over several boxes, and hands the text to
 * the results link. proc_barcode_label chooses the decoder from the type's camera data;
 * read_barcode_label then stores the edge profile of its box in the shared label state and decodes
 * it. For a split label the parts are read one by one, and read_1d_multipart_barcode_label
 * afterwards joins and decodes what was stored. one_d_multi_init has to run before a new label,
 * because reading parts raises the count and sets good flags but does not clear them.
 */
#include "engine/inspection/legacy/barcodes/BarcodeLabels.h"

#include "engine/inspection/legacy/barcodes/BarcodeAssembly.h"
#include "engine/inspection/legacy/barcodes/BarcodeRuler.h"
#include "engine/inspection/legacy/barcodes/Code128.h"
#include "engine/inspection/legacy/barcodes/Code39.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/board/links/ResultsLink.h"
#include "engine/image/display/ScreenText.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace
{

constexpr int kEdgeHalfWidth = 2;

BarcodeLabelState& Labels()
{
    return scan_context().barcodes;
}

// Nothing is drawn while the fast flag is set.
void ShowLabelText(const std::string& text, int x, int y)
{
    if (get_fast_flag() == 0)
        dsp_str(text.c_str(), x, y);
}

// The part number after the name's first '_' (0 when there is none).
long PartNumberOf(const std::string& name, std::size_t underscore)
{
    const char* digits = name.c_str() + underscore + 1;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // taken for a new one.
    errno = 0;
    const long n = std::strtol(digits, nullptr, 10);
    // A number out of range becomes LONG_MAX, which the caller refuses as too large. "BC_3" gives
    // 3 and "BC_x" gives 0.
    return errno == ERANGE ? LONG_MAX : n;
}

// Reads the label box as part slot + 1: its best ruler's edge profile is
// stored; the weight (score / 10).
int ReadBarcodePart(int ori, int slot)
{
    BarcodeLabelState& labels = Labels();
    BarcodeParts& parts = labels.parts;
    slot = std::max(slot, 0);
    const BarcodeLabelGeometry& g = labels.geometry;
    BarcodeRulerChoice ruler =
        best_barcode_ruler(g.left, g.top, g.width, g.height, ori, kBarcodePartSamples);
    labels.geometry.rulerPosition = ruler.position;
    // The profile must fit the part's array. Samples behind its end stay from earlier reads, so
    // users have to go by the stored length.
    std::copy(ruler.profile.begin(), ruler.profile.end(),
              parts.profile[static_cast<std::size_t>(slot)].begin());
    // Lengths are indexed from 1 and profiles from 0: slot 2 holds part 3, whose length is at
    // index 3.
    parts.length[static_cast<std::size_t>(slot + 1)] = static_cast<int>(ruler.profile.size());
    // Counts reads, not part numbers, and stops at the maximum so that it remains a valid index.
    if (parts.count < kBarcodeMaxParts)
        ++parts.count;
    else
        SCAN_LOG("read_barcode_part", "barcode part count held at %d", kBarcodeMaxParts);
    SCAN_LOG("read_barcode_part", "barcode part count is %3d", parts.count);
    return ruler.score / 10;
}

int PresenceLimit()
{
    return scan_context().road.dispatch.geometry.presenceLimit;
}

} // namespace

// Uses the decoder chosen last by proc_barcode_label. A direct call of read_barcode_label works
// with whatever that left behind.
int decode_barcode_profile(std::string& text, const int* profile, int length)
{
    return Labels().decoder == BarcodeDecoder::Code128
               ? decode_code128_profile(text, profile, length, kEdgeHalfWidth)
               : decode_code39_profile(text, profile, length, kEdgeHalfWidth);
}

int proc_barcode_label(int x1, int y1, int x2, int y2, int dsp, int ori, const std::string& name,
                       AlgResults& results)
{
    const CurTypeGeometry& g = scan_context().road.dispatch.geometry;
    // The two numbers form one key: 0 and 1 give 1, while 1 and 0 give 100, which is no known
    // type. 64 bits hold the product before it is clamped to an int.
    const long long wide = static_cast<long long>(g.camdata[0]) * 100 + g.camdata[1];
    const int key = static_cast<int>(std::clamp<long long>(wide, INT_MIN, INT_MAX));
    SCAN_LOG("proc_barcode_label",
             "proc_barcode_label ( %3d, %3d, %3d, %3d, o:%2d, refdes: %8s, "
             "key: %3d",
             x1, y1, x2, y2, ori, name.c_str(), key);
    switch (key)
    {
    case 0:
        Labels().decoder = BarcodeDecoder::Code39;
        return read_barcode_label(x1, y1, x2, y2, dsp, ori, name, results);
    case 1:
        Labels().decoder = BarcodeDecoder::Code128;
        return read_barcode_label(x1, y1, x2, y2, dsp, ori, name, results);
    case 2:
        // This type does not read its box; it closes a split label by joining the parts stored
        // before, so it has to come after them.
        Labels().decoder = BarcodeDecoder::Code128;
        read_1d_multipart_barcode_label(1);
        return 0;
    default:
        SCAN_LOG("proc_barcode_label", "Error: Invalid barcode type\n");
        return 0;
    }
}

int read_barcode_label(int x1, int y1, int x2, int y2, int, int ori, const std::string& name,
                       AlgResults& results)
{
    BarcodeLabelState& labels = Labels();
    // The ruler position is carried over, as the new one is known only after ReadBarcodePart has
    // chosen a ruler.
    labels.geometry = {x1, y1, x2 - x1, y2 - y1, ori, labels.geometry.rulerPosition};
    const int limit = PresenceLimit();
    std::string text;
    int weight = 0;
    const std::size_t underscore = name.find('_');
    if (underscore != std::string::npos)
    {
        // "BC_3" is part 3: slot 2 for the profile, index 3 for length and good flag. A refused
        // number or one below 1 reads nothing and leaves the weight at 0.
        const long n = PartNumberOf(name, underscore);
        if (n > kBarcodeMaxParts)
            SCAN_LOG("read_barcode_label", "part %ld of %s refused: at most %d parts", n,
                     name.c_str(), kBarcodeMaxParts);
        else if (n > 0)
        {
            const int slot = static_cast<int>(n) - 1;
            weight = ReadBarcodePart(ori, slot);
            // The weight has to exceed the limit; being equal is not enough. The text of a single
            // part is only shown, and the results link gets the joined label later.
            if (weight > limit)
            {
                labels.parts.good[static_cast<std::size_t>(n)] = 1;
                decode_barcode_profile(text,
                                       labels.parts.profile[static_cast<std::size_t>(slot)].data(),
                                       labels.parts.length[static_cast<std::size_t>(n)]);
            }
        }
        SCAN_LOG("read_barcode_label", "read part %3d of multi-part barcode. Weight: %3d",
                 static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX)), weight);
    }
    else
    {
        weight = ReadBarcodePart(ori, 0);
        decode_barcode_profile(text, labels.parts.profile[0].data(), labels.parts.length[1]);
        // A label without a part number is decoded at any weight, for display and log, but
        // reported only above the limit.
        if (weight > limit)
            results_link().WriteInBarcodeData(text);
        SCAN_LOG("read_barcode_label", "read single-part barcode. Weight %4d, Value: %s", weight,
                 text.c_str());
    }
    ShowLabelText(text, x1, y1);
    results[kResultPresence] = weight;
    return 1;
}

int read_1d_multipart_barcode_label(int dsp)
{
    BarcodeLabelState& labels = Labels();
    const BarcodeParts& parts = labels.parts;
    const int count = std::clamp(parts.count, 0, kBarcodeMaxParts);
    // The label is good only if all counted parts are: flags 1, 1, 0 give 0. Starting from part 1
    // keeps an empty set from counting as good by default.
    int good = parts.good[1];
    for (int k = 1; k <= count; ++k)
        good &= parts.good[static_cast<std::size_t>(k)];
    SCAN_LOG("read_1d_multipart_barcode_label", "good = %d, bc.count = %d, dsp = %d", good, count,
             dsp);
    const std::vector<int> joined = assemble_barcode_parts(parts);
    std::string text;
    // The joined profile is decoded and logged even if a part was not good; only the report to the
    // results link depends on the flag.
    const int length = decode_barcode_profile(text, joined.data(), static_cast<int>(joined.size()));
    SCAN_LOG("read_1d_multipart_barcode_label", "read  multi-part barcode. Value: %s",
             text.c_str());
    SCAN_LOG("read_1d_multipart_barcode_label", "good = %d, label = %s, length = %d", good,
             text.c_str(), length);
    if (good == 1)
        results_link().WriteInBarcodeData(text);
    if (dsp != 0)
        ShowLabelText(text, 20, 20);
    SCAN_LOG("read_1d_multipart_barcode_label", "assembled multi-part barcode. Value: %s",
             text.c_str());
    return 1;
}

// Resets count, lengths, good flags and profiles together, so no part of the label before can
// enter the next join.
void one_d_multi_init()
{
    Labels().parts = BarcodeParts{};
    SCAN_LOG("one_d_multi_init", "MAX_PARTS = %d", kBarcodeMaxParts);
    SCAN_LOG("one_d_multi_init", "Initialised 1d multi-part barcode");
}
