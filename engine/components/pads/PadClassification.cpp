/*
 * Classifies the pads of a component's row from two image planes and keeps the outcome for later
 * calls. Train_or_classify_pads stores the box centre, finds the type's pads and runs
 * classify_pad_row, which asks inspect_pad for a value per enabled pad and keeps the lowest.
 * inspect_pad turns the pad's box into moment or grey features for mvc_classify. One static
 * PadRowState carries the centre, failed pads and row counts between calls, so the centre must be
 * set before a row is classified, and the failed pads read before the next row replaces them.
 */
#include "engine/components/pads/PadClassification.h"

#include "engine/components/classifier/MvcClassify.h"
#include "engine/components/classifier/MvcFalseFails.h"
#include "engine/components/classifier/MvcRecords.h"
#include "engine/components/classifier/TrainingModes.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace
{

constexpr int kPadMomentThreshold = 140;
constexpr int kMaxFailedPads = 8;

struct FailedPad
{
    std::array<int, 32> features{};
    std::string component;
    std::string classText;
};

// The row counts run on over all components until set_pad_pair_values changes them, while the
// failed list covers one row. Only the first failedCount entries of failed are valid.
struct PadRowState
{
    int centreX = 0, centreY = 0;
    int classified = 0;
    int rows = 0, goodRows = 0;
    int acceptCount = 9, learnCount = 9;
    std::array<FailedPad, kMaxFailedPads> failed{};
    int failedCount = 0;
    std::string component, type;
};

PadRowState& PadRows()
{
    static PadRowState state;
    return state;
}

std::size_t PadAt(int x, int y)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch) +
           static_cast<std::size_t>(x);
}

// The first corner is clamped before the second, which uses it as its lower bound; this keeps each
// clamp's bounds in order and the box inside the image. With XS 640, x1 = 700 and x2 = 710 become
// 630 and 638. A reversed box ends up empty.
void ClampPadBox(int& x1, int& y1, int& x2, int& y2)
{
    x1 = std::clamp(x1, 0, std::max(0, XS - 10));
    y1 = std::clamp(y1, 0, std::max(0, YS - 10));
    x2 = std::clamp(x2, x1, std::max(x1, XS - 2));
    y2 = std::clamp(y2, y1, std::max(y1, YS - 2));
}

// The file is opened and closed for each line, so a line is on its way to disk at once; when it
// cannot be opened the line is dropped.
void AppendAutoLearn(const std::string& line)
{
    if (std::FILE* f = std::fopen(kyv::paths::ToNative("log/pr_mvc_auto_learn.txt").c_str(), "a"))
    {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
}

} // namespace

// Weighs each pixel by its excess over the threshold, in one pass for the centres and a second for
// the spreads about them. Positions count from 1 at the box's corner and are scaled by 10, which
// keeps one decimal in the integers. Two pixels of 150 in the first row, at columns 1 and 3, give
// 2, 10, 20, 10, 0, 10. Centres are stored row first, spreads column first. The box must lie
// inside the plane, as nothing is clamped here.
void pad_colour_moments(const unsigned char* plane, int x1, int y1, int x2, int y2, int* out,
                        int mark)
{
    std::fill(out, out + 6, 0);
    if (plane == nullptr)
        return;
    const bool draw = mark != 0 && gram != nullptr && get_privilege() > 1 && get_fast_flag() == 0;
    long long count = 0, sum = 0, rowMoment = 0, colMoment = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            const int v = plane[PadAt(x, y)];
            // A pixel of exactly 140 passes and is counted but weighs nothing, so count can be
            // above zero while sum is still zero; the divisions by sum therefore test sum, not
            // count.
            if (v < kPadMomentThreshold)
                continue;
            const int e = v - kPadMomentThreshold;
            ++count;
            sum += e;
            rowMoment += static_cast<long long>(y - y1 + 1) * e;
            colMoment += static_cast<long long>(x - x1 + 1) * e;
            if (draw)
            {
                unsigned char& g = gram[static_cast<std::size_t>(y) * gram_pitch + x];
                // Mark 1 has to run before mark 2: the second pass recognises the first one's 1
                // and turns it into 4 where both planes pass, and writes 2 elsewhere.
                g = mark == 1 ? 1 : (g == 1 ? 4 : 2);
            }
        }
    const double centreRow = sum >= 1 ? 10.0 * rowMoment / sum : 0;
    const double centreCol = sum >= 1 ? 10.0 * colMoment / sum : 0;
    double spreadCol = 0, spreadRow = 0;
    if (sum >= 1)
    {
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
            {
                const int v = plane[PadAt(x, y)];
                if (v < kPadMomentThreshold)
                    continue;
                const double e = v - kPadMomentThreshold;
                const double dx = 10.0 * (x - x1 + 1) - centreCol;
                const double dy = 10.0 * (y - y1 + 1) - centreRow;
                spreadCol += e * dx * dx;
                spreadRow += e * dy * dy;
            }
        spreadCol = std::sqrt(spreadCol / static_cast<double>(sum));
        spreadRow = std::sqrt(spreadRow / static_cast<double>(sum));
    }
    out[0] = static_cast<int>(count);
    out[1] = static_cast<int>(centreRow);
    out[2] = static_cast<int>(centreCol);
    out[3] = static_cast<int>(spreadCol);
    out[4] = static_cast<int>(spreadRow);
    out[5] = count > 0 ? static_cast<int>(sum / count) : 0;
}

// Writes mean, sample deviation and minimum, truncated to integers. Values 100 and 104 give 102, 2
// (the root of 8) and 100. A missing plane or an empty box leaves 0, 0, 255.
void pad_grey_stats(const unsigned char* plane, int x1, int y1, int x2, int y2, int* out)
{
    out[0] = 0;
    out[1] = 0;
    out[2] = 255;
    if (plane == nullptr)
        return;
    long long n = 0, sum = 0, squares = 0;
    int minimum = 255;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x)
        {
            const int v = plane[PadAt(x, y)];
            ++n;
            sum += v;
            squares += static_cast<long long>(v) * v;
            minimum = std::min(minimum, v);
        }
    if (n == 0)
        return;
    out[0] = static_cast<int>(sum / n);
    if (n >= 2)
    {
        const double mean = static_cast<double>(sum) / n;
        // Rounding can bring the difference slightly below zero for an even surface, hence the
        // floor at 0 before the root. The divisor n - 1 is why a single pixel keeps deviation 0.
        const double variance = (static_cast<double>(squares) - n * mean * mean) / (n - 1);
        out[1] = static_cast<int>(std::sqrt(std::max(0.0, variance)));
    }
    out[2] = minimum;
}

// Fills twelve values, six from vram and then six from vram2, over the same clamped box.
void pad_features_p(int x1, int y1, int x2, int y2, int* out)
{
    ClampPadBox(x1, y1, x2, y2);
    pad_colour_moments(vram, x1, y1, x2, y2, out, 1);
    pad_colour_moments(vram2, x1, y1, x2, y2, out + 6, 2);
}

void pad_features_q(int x1, int y1, int x2, int y2, int* out)
{
    ClampPadBox(x1, y1, x2, y2);
    pad_grey_stats(vram, x1, y1, x2, y2, out);
    pad_grey_stats(vram2, x1, y1, x2, y2, out + 3);
}

// The first letter of classText picks the feature set, so it must agree with the prefix
// classify_pad_row builds: 'q' gives six grey values, anything else, an empty text included,
// twelve moments. The last argument to mvc_classify is the second plane's minimum for 'q' and its
// count of bright pixels otherwise.
int inspect_pad(const Pad& pad, int cx, int cy, int /*mode*/, std::string_view padName,
                std::string_view classText, std::array<int, 32>& features)
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    pad_box_pixels(pad, cx, cy, &x1, &y1, &x2, &y2);
    if (get_fast_flag() == 0)
    {
        display_set_colour(6);
        display_box(x1, y1, x2, y2);
        if (pad.dx > 400 && get_privilege() > 1)
            dsp_str(pad.classCode.data(), x1 + 4, y1 + 4);
    }
    features.fill(0);
    if (!classText.empty() && classText[0] == 'q')
    {
        pad_features_q(x1, y1, x2, y2, features.data());
        return mvc_classify(features.data(), 6, padName, classText, features[5]);
    }
    pad_features_p(x1, y1, x2, y2, features.data());
    features[12] = 0;
    return mvc_classify(features.data(), 12, padName, classText, features[6]);
}

// Returns -1 for an empty row, otherwise the lowest pad value, with 200 as the start. A value of 0
// marks a bad pad. In training mode 3 a single bad pad may be overruled, and the result is then
// the number of inspected pads plus 200 or 210.
int classify_pad_row(std::string_view component, std::string_view type, int orientation,
                     int firstPad, int padCount, int /*good*/)
{
    if (padCount < 1)
        return -1;
    PadRowState& s = PadRows();
    const PadTable& table = pad_table();
    const std::string timeText = CurrentDateText("/") + "_" + CurrentTimeText(":", false);
    s.classified = 1;
    const int mode = get_mvc_training_mode();
    const bool fast = get_fast_flag() != 0;
    int result = 200;
    int active = 0, bad = 0;
    int lastBad = -1;
    std::string padName, classText;
    std::array<int, 32> features{};
    std::array<int, 32> badFeatures{};
    s.failedCount = 0;
    const std::string typeText(type);
    for (int i = 0; i < padCount; ++i)
    {
        const std::size_t index = static_cast<std::size_t>(firstPad + i);
        // The unsigned index also turns a negative position into a huge one, so this one test ends
        // the loop at both ends of the table.
        if (index >= table.pads.size())
            break;
        const Pad& pad = table.pads[index];
        if (pad.enabled == 0)
            continue;
        // For type SO8 a pad code "b1" gives "q-SO8-b1" and a code "a" gives "p-SO8-a".
        const char code = pad.classCode[0];
        classText = (code == 'b' || code == 'c' ? "q-" : "p-") + typeText + "-" +
                    std::string(pad.classCode.data());
        padName = std::string(component) + "-" + std::to_string(i);
        const int r = inspect_pad(pad, s.centreX, s.centreY, mode, padName, classText, features);
        result = std::min(result, r);
        ++active;
        if (r != 0)
            continue;
        ++bad;
        lastBad = static_cast<int>(index);
        badFeatures = features;
        if (mode == 3)
        {
            // Pads beyond the eighth failure still count as bad but get no record.
            if (s.failedCount < kMaxFailedPads)
                s.failed[static_cast<std::size_t>(s.failedCount++)] = {features, padName,
                                                                       classText};
            if (!fast)
                draw_pad_box(pad, s.centreX, s.centreY, 1);
        }
    }
    ++s.rows;
    // A row with no enabled pad keeps the starting 200 and so counts as good.
    if (result == 200)
        ++s.goodRows;
    // One bad pad is overruled only with more than eight rows seen and over two thirds of them
    // good, this row already counted as not good. With 9 rows, 7 good ones pass (21 > 18) and 6 do
    // not (18 > 18). bad == 1 also guarantees that lastBad is a valid index.
    if (mode == 3 && s.rows > 8 && 3 * s.goodRows > 2 * s.rows && bad == 1)
    {
        const Pad& badPad = table.pads[static_cast<std::size_t>(lastBad)];
        if (active >= s.acceptCount)
        {
            result = active + 200;
            if (!fast)
                draw_pad_box(badPad, s.centreX, s.centreY, 2);
            char line[200];
            std::snprintf(line, sizeof line, "A Pass  %-16s %-16s at %s\n", padName.c_str(),
                          classText.c_str(), timeText.c_str());
            AppendAutoLearn(line);
        }
        // Tested apart from the accept count, and its result replaces the earlier one: with 9
        // inspected pads and both counts at 9, 209 becomes 219.
        if (active >= s.learnCount)
        {
            result = active + 210;
            // The pad learnt as good: its vector becomes a good sample.
            const int inserted =
                insert_mvc_false_fail(padName, classText, true, badFeatures.data());
            if (!fast)
                draw_pad_box(badPad, s.centreX, s.centreY, 3);
            char line[240];
            std::snprintf(line, sizeof line, "A FFail %-16s %-16s at %s for %s %d\n",
                          padName.c_str(), classText.c_str(), timeText.c_str(),
                          std::string(component).c_str(), inserted);
            AppendAutoLearn(line);
            ConsolePrintf("%s", line);
        }
    }
    (void)orientation;
    return result;
}

// The centre is stored before the mode and type tests, so it changes even when the call returns -1
// (training mode below 1) or -2 (type not found for this orientation).
int Train_or_classify_pads(int x1, int y1, int x2, int y2, std::string_view component,
                           std::string_view type, int orientation, int nl1, int count2, int pitch,
                           int /*spare*/)
{
    PadRowState& s = PadRows();
    s.centreX = (x1 + x2) / 2;
    s.centreY = (y1 + y2) / 2;
    const int mode = get_mvc_training_mode();
    if (mode < 1)
        return -1;
    const std::string componentText(component);
    const std::string typeText(type);
    log_printf("Train_or_classify_pads: pitch = %d nl1= %d %d %s %s O= %d Tm%d  Lcx= %3d %3d",
               pitch, nl1, count2, componentText.c_str(), typeText.c_str(), orientation, mode,
               s.centreX, s.centreY);
    int first = 0, count = 0;
    if (find_pad_type(type, orientation, &first, &count) < 0)
        return -2;
    s.component = componentText;
    s.type = typeText;
    return classify_pad_row(component, type, orientation, first, count, -1);
}

void set_pad_aux_value(int value)
{
    PadRows().classified = value;
}

int get_pad_aux_value()
{
    return PadRows().classified;
}

// Each count is checked by itself, and one outside 3 to 9 leaves the old value in place.
void set_pad_auto_learn_counts(int accept, int learn)
{
    PadRowState& s = PadRows();
    if (accept >= 3 && accept <= 9)
        s.acceptCount = accept;
    if (learn >= 3 && learn <= 9)
        s.learnCount = learn;
}

// Both pointers are written without a test and must not be null.
void get_pad_auto_learn_counts(int* accept, int* learn)
{
    *accept = PadRows().acceptCount;
    *learn = PadRows().learnCount;
}

// Overwrites the history behind the two-thirds test; after 0, 0 nine more rows are needed before a
// pad can be overruled.
void set_pad_pair_values(int goodRows, int rows)
{
    PadRows().goodRows = goodRows;
    PadRows().rows = rows;
}

void get_pad_pair_values(int* goodRows, int* rows)
{
    *goodRows = PadRows().goodRows;
    *rows = PadRows().rows;
}

// The list fills only in training mode 3, so in other modes this appends nothing and returns 0
// once a row has been classified.
int append_pad_records(std::string& text)
{
    const PadRowState& s = PadRows();
    for (int i = 0; i < s.failedCount; ++i)
    {
        const FailedPad& pad = s.failed[static_cast<std::size_t>(i)];
        append_comp_record("pad", pad.component, pad.classText, 0, pad.features.data(), text);
    }
    return s.failedCount;
}

// Only the count is cleared; the old entries stay in the array until new failures overwrite them.
void reset_failed_pads()
{
    PadRows().failedCount = 0;
}

int failed_pad_count()
{
    return PadRows().failedCount;
}
