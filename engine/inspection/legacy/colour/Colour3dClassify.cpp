// Training and classification through the three-dimensional colour tables:
// cells painted from the sampled rows of a box, pixels looked up, counted
// and repainted, and the class records drawn.

#include "engine/inspection/legacy/colour/Colour3dLuts.h"
#include "engine/inspection/legacy/colour/ColourModel.h"

#include "engine/inspection/legacy/board/ScanLog.h"
#include "engine/inspection/legacy/board/ViewScan.h"

#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/Shading.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/display/ScreenText.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// Class numbers are taken modulo this for drawing and for the stored sample classes: class 9
// becomes 2.
constexpr int kDisplayColours = 7;
constexpr std::size_t kClassNameChars = 31;
constexpr int kListLineHeight = 16;

// The grey a repainted pixel of a class gets; classes 0-3 have one.
constexpr int kClassGreys[] = {0, 200, 70, 60};
constexpr int kClassesWithGrey = static_cast<int>(std::size(kClassGreys));

// One row of the three colour planes as ints, each sample the mean of
// `lines` rows from y on (rows beyond the image left out), with its cells.
struct ColourRow
{
    // c1 to c3 take the red, green and blue samples; h, s and l are filled only when RowCells gets
    // a hue flag other than 0.
    std::vector<int> c1, c2, c3;
    std::vector<int> h, s, l;
    explicit ColourRow(int n) : c1(static_cast<std::size_t>(n)), c2(c1), c3(c1), h(c1), s(c1), l(c1)
    {
    }
};

// The rows are clamped to the image and the mean divides by the rows really read: three lines from
// YS - 2 average two rows. The division truncates. Columns are not clamped, so the caller must
// keep x1 to x1 + n inside the image.
void ReadPlaneRow(const unsigned char* plane, int x1, int y, int n, int lines, int* out)
{
    const int first = std::clamp(y, 0, YS - 1);
    const int last = std::clamp(y + std::max(lines, 1) - 1, first, YS - 1);
    if (first == last)
    {
        const unsigned char* row =
            plane + static_cast<std::size_t>(first) * static_cast<std::size_t>(image_pitch) + x1;
        std::copy(row, row + n, out);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        int sum = 0;
        for (int row = first; row <= last; ++row)
            sum += plane[static_cast<std::size_t>(row) * static_cast<std::size_t>(image_pitch) +
                         static_cast<std::size_t>(x1 + i)];
        out[i] = sum / (last - first + 1);
    }
}

bool PlanesPresent()
{
    return vram != nullptr && vram2 != nullptr && vram3 != nullptr && XS > 0 && YS > 0;
}

// The cells of the row's pixels into cells: red, green, blue or, with the
// hue flag, hue, saturation, lightness.
void RowCells(ColourRow& row, int n, int hueFlag, std::vector<int>& cells)
{
    const int* c1 = row.c1.data();
    const int* c2 = row.c2.data();
    const int* c3 = row.c3.data();
    if (hueFlag != 0)
    {
        rgb_to_hsl_arrays(c1, c2, c3, row.h.data(), row.s.data(), row.l.data(), n);
        c1 = row.h.data();
        c2 = row.s.data();
        c3 = row.l.data();
    }
    // Resized here, so the caller may pass an empty vector, as training does.
    cells.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        cells[static_cast<std::size_t>(i)] = colour_3d_cell(c1[i], c2[i], c3[i]);
}

// Unlike RowCells this does not resize, so cells must already hold n entries. It gives the cells
// RowCells would for one unshaded, unsmoothed row without the hue flag, but skips the int copies.
void PlainRowCells(std::size_t start, int n, std::vector<int>& cells)
{
    const unsigned char* red = vram + start;
    const unsigned char* green = vram2 + start;
    const unsigned char* blue = vram3 + start;
    for (int i = 0; i < n; ++i)
        cells[static_cast<std::size_t>(i)] = colour_3d_cell(red[i], green[i], blue[i]);
}

// The latest class wins: a cell of class 1 painted with class 2 adds one clash and becomes 2.
// Painting an empty cell or the same class again raises the count only. Pixels sharing a cell each
// count.
void PaintCells(Colour3dLutState& s, const std::vector<int>& cells, int colourClass,
                Colour3dTable classes, Colour3dTable counts, Colour3dTable clashes)
{
    for (const int cell : cells)
    {
        const auto c = static_cast<std::size_t>(cell);
        int& current = s.tables[classes][c];
        if (current != 0 && current != colourClass)
            ++s.tables[clashes][c];
        ++s.tables[counts][c];
        current = colourClass;
    }
}

struct ChannelStats
{
    int mean = 0;
    int sigma = 0;
};

// Mean and deviation of the values from index from on, both truncated: 10 and 13 give a mean of
// 11.5 stored as 11 and a sigma of 1.5 stored as 1. No values give zeros.
ChannelStats Stats(const std::vector<int>& values, std::size_t from)
{
    const std::size_t n = values.size() - from;
    if (n == 0)
        return {};
    double sum = 0, squares = 0;
    for (std::size_t i = from; i < values.size(); ++i)
    {
        sum += values[i];
        squares += static_cast<double>(values[i]) * values[i];
    }
    const double mean = sum / static_cast<double>(n);
    // Rounding can push the difference slightly below zero, and its square root would then be NaN.
    const double variance = std::max(0.0, squares / static_cast<double>(n) - mean * mean);
    return {static_cast<int>(mean), static_cast<int>(std::sqrt(variance))};
}

// Mean, sigma, box and smooth flag describe the latest training only, taken from the samples from
// index from on, while samples adds up over the trainings. Without a name the earlier one stays.
void StoreClassRecord(Colour3dLutState& s, std::size_t from, int cx, int cy, int width, int height,
                      int colourClass, int smooth, const char* name)
{
    Colour3dClassRecord& record = s.classes[static_cast<std::size_t>(colourClass)];
    const std::vector<int>* channels[3] = {&s.sampleRed, &s.sampleGreen, &s.sampleBlue};
    for (std::size_t i = 0; i < 3; ++i)
    {
        const ChannelStats stats = Stats(*channels[i], from);
        record.mean[i] = stats.mean;
        record.sigma[i] = stats.sigma;
    }
    // Converts the mean colour itself as an array of one, not the mean of the pixels' hues.
    rgb_to_hsl_arrays(&record.mean[0], &record.mean[1], &record.mean[2], &record.hsl[0],
                      &record.hsl[1], &record.hsl[2], 1);
    record.box = {cx, cy, width, height};
    record.smooth = smooth;
    record.colourClass = colourClass;
    if (name != nullptr && name[0] != '\0')
        record.name = std::string(name).substr(0, kClassNameChars);
    record.samples += static_cast<int>(s.sampleRed.size() - from);
}

} // namespace

// Appends the box's pixels to the sample lists, paints their cells in the raw tables and, with
// smooth 1, in the smoothed ones, then renews the class record. Returns the raised training
// counter, or -1 when the class or the planes are refused, before anything is changed.
int train_colour_3d_lut(int cx, int cy, int width, int height, int colourClass, int smooth,
                        const char* name)
{
    const auto held = lock_colour_3d_luts();
    Colour3dLutState& s = colour_3d_luts();
    if (colourClass < 0 || colourClass > kColour3dMaxClass)
    {
        SCAN_LOG("train_colour_3d_lut", "class %d refused: the tables hold classes 0-%d",
                 colourClass, kColour3dMaxClass);
        return -1;
    }
    if (!PlanesPresent())
    {
        SCAN_LOG("train_colour_3d_lut", "no colour planes: nothing trained");
        return -1;
    }
    int x1 = cx - width / 2;
    int x2 = x1 + std::max(width, 0);
    int y1 = cy - height / 2;
    // At least one row is asked for: a height of 0 or 1 covers row cy alone.
    int y2 = std::max(cy + height / 2, y1 + 1);
    ClampRectangleToImage(x1, y1, x2, y2);
    const int n = x2 - x1;
    // The sample lists grow over all trainings, so this index marks where the present box's
    // samples begin.
    const std::size_t from = s.sampleRed.size();
    int looked = 0;
    ColourRow row(std::max(n, 1));
    std::vector<int> cells;
    for (int y = y1; y < y2 && n > 0; ++y)
    {
        // Only whole rows are taken, and earlier trainings' samples count towards the limit; once
        // it would be reached, the remaining rows are neither sampled nor painted.
        if (static_cast<int>(s.sampleRed.size()) + n >= kColour3dMaxSamples)
            break;
        ReadPlaneRow(vram, x1, y, n, 1, row.c1.data());
        ReadPlaneRow(vram2, x1, y, n, 1, row.c2.data());
        ReadPlaneRow(vram3, x1, y, n, 1, row.c3.data());
        s.sampleRed.insert(s.sampleRed.end(), row.c1.begin(), row.c1.begin() + n);
        s.sampleGreen.insert(s.sampleGreen.end(), row.c2.begin(), row.c2.begin() + n);
        s.sampleBlue.insert(s.sampleBlue.end(), row.c3.begin(), row.c3.begin() + n);
        s.sampleClass.insert(s.sampleClass.end(), static_cast<std::size_t>(n),
                             colourClass % kDisplayColours);
        RowCells(row, n, s.hueFlag, cells);
        // The raw tables must be painted before the smoothing below, which changes the row in
        // place.
        PaintCells(s, cells, colourClass, kColour3dRaw, kColour3dCount, kColour3dClash);
        looked += n;
        if (smooth == 1)
        {
            // A row of one or two pixels is not smoothed, but still goes into the smoothed tables
            // with its plain values.
            if (n > 2)
                for (std::vector<int>* plane : {&row.c1, &row.c2, &row.c3})
                    smooth3_twice(plane->data(), n);
            RowCells(row, n, s.hueFlag, cells);
            PaintCells(s, cells, colourClass, kColour3dSmoothed, kColour3dSmoothedCount,
                       kColour3dSmoothedClash);
        }
    }
    if (get_fast_flag() == 0)
    {
        display_set_colour(colourClass % kDisplayColours);
        display_box(x1, y1, x2, y2);
    }
    StoreClassRecord(s, from, cx, cy, width, height, colourClass, smooth, name);
    const Colour3dClassRecord& record = s.classes[static_cast<std::size_t>(colourClass)];
    ConsolePrintf("RM= %3d %3d  GM= %3d %3d  BM= %3d %3d  %d Points, I= %d, S=%d L=%d\n",
                  record.mean[0], record.sigma[0], record.mean[1], record.sigma[1], record.mean[2],
                  record.sigma[2], looked, static_cast<int>(s.sampleRed.size()), smooth, 1);
    return ++s.trainingCounter;
}

// Looks up each pixel's class and counts it in the histogram; classes from low up to but not
// including high are also drawn and written. Bit 0 of mode smooths the rows and bit 1 picks the
// smoothed table. Bit 0 of write repaints the colour planes with the class grey, bit 1 marks the
// cache plane. Returns the number of changes, where a class 1 pixel counts twice if both write
// bits are set.
int classify_colour_box(int x1, int y1, int x2, int y2, int mode, int lines, int low, int high,
                        int write)
{
    const auto held = lock_colour_3d_luts();
    Colour3dLutState& s = colour_3d_luts();
    // The load takes the lock again, which works because the mutex is recursive.
    if (!s.loaded)
        load_colour_3d_luts();
    // Cleared before the early return, so a call without planes leaves no counts of an earlier
    // box.
    s.histogram.fill(0);
    if (!PlanesPresent())
    {
        SCAN_LOG("classify_colour_box", "no colour planes: nothing classified");
        return 0;
    }
    ClampRectangleToImage(x1, y1, x2, y2);
    const int n = x2 - x1;
    char label[kTimestampLabelSize];
    std::snprintf(label, sizeof label, "ColLut %d pixels, mode %d", n * (y2 - y1), mode);
    timestamp_event(label, 0);
    const bool shade = (older_config().colourPresenceTable & 1) != 0;
    const bool draw = get_fast_flag() == 0 && high > 2;
    const std::vector<int>& table = s.tables[(mode & 2) != 0 ? kColour3dSmoothed : kColour3dRaw];
    ColourRow row(std::max(n, 1));
    std::vector<int> cells(static_cast<std::size_t>(std::max(n, 1)));
    // One line per row, neither shaded nor smoothed, in red, green and blue:
    // the cells come straight from the planes.
    const bool plainRows = lines <= 1 && !shade && (mode & 1) == 0 && s.hueFlag == 0;
    int changed = 0;
    // Rows go downwards and ReadPlaneRow reads from y on, so greys written into finished rows do
    // not enter later averages.
    for (int y = y1; y < y2 && n > 0; ++y)
    {
        const std::size_t rowStart =
            static_cast<std::size_t>(y) * static_cast<std::size_t>(image_pitch);
        if (plainRows)
            PlainRowCells(rowStart + static_cast<std::size_t>(x1), n, cells);
        else
        {
            int* planes[3] = {row.c1.data(), row.c2.data(), row.c3.data()};
            const unsigned char* sources[3] = {vram, vram2, vram3};
            for (int p = 0; p < 3; ++p)
            {
                ReadPlaneRow(sources[p], x1, y, n, lines, planes[p]);
                // Shading acts on the averaged samples, and the smoothing then works on the shaded
                // values.
                if (shade)
                    shade_row(x1, y, n, planes[p], p);
                if ((mode & 1) != 0)
                    smooth3_twice(planes[p], n);
            }
            RowCells(row, n, s.hueFlag, cells);
        }
        for (int i = 0; i < n; ++i)
        {
            const int cell = cells[static_cast<std::size_t>(i)];
            // Cell 0 is skipped altogether: not counted, drawn or written.
            if (cell == 0)
                continue;
            // Only the low byte of the entry is the class; the bin test keeps larger values from
            // indexing past the histogram.
            const int colourClass = table[static_cast<std::size_t>(cell)] & 0xff;
            if (colourClass < kColour3dClassBins)
                ++s.histogram[static_cast<std::size_t>(colourClass)];
            if (colourClass < low || colourClass >= high)
                continue;
            const int x = x1 + i;
            if (draw)
            {
                display_set_colour(colourClass);
                display_point(x, y);
            }
            const std::size_t at = rowStart + static_cast<std::size_t>(x);
            // Classes without a grey of their own leave the planes as they are; the test also
            // guards the lookup.
            if ((write & 1) != 0 && colourClass < kClassesWithGrey)
            {
                const auto grey = static_cast<unsigned char>(kClassGreys[colourClass]);
                vram[at] = grey;
                vram2[at] = grey;
                vram3[at] = grey;
                ++changed;
            }
            if ((write & 2) != 0 && vram_cache != nullptr)
            {
                // Within the class range, class 1 is marked 200 and the others are cleared to 0,
                // but only the marks count as changes. Pixels outside the range keep their old
                // cache value.
                vram_cache[at] = static_cast<unsigned char>(colourClass == 1 ? kClassGreys[1] : 0);
                changed += colourClass == 1 ? 1 : 0;
            }
        }
    }
    std::snprintf(label, sizeof label, "ColLut Finished, %d lines %d changed", y2 - y1, changed);
    timestamp_event(label, 0);
    SCAN_LOG("classify_colour_box", "ColLut Finished, %d lines %d changed [ %3d %3d ]", y2 - y1,
             changed, s.histogram[1], s.histogram[2]);
    return changed;
}

// Raw table, unsmoothed single rows, classes from 2 to below 3: just class 2 is repainted, with
// grey 70.
int recolour_box(int x1, int y1, int x2, int y2)
{
    return classify_colour_box(x1, y1, x2, y2, 0, 1, 2, 3, 1);
}

// Smoothed rows but still the raw table, as mode 1 lacks bit 1. Classes 1 and 2 are in range, so
// the cache plane gets 200 for class 1 and 0 for class 2, and the colour planes stay untouched.
int mark_paste_colour_pixels(int x1, int y1, int x2, int y2)
{
    return classify_colour_box(x1, y1, x2, y2, 1, 1, 1, 3, 2);
}

void print_colour_list(int x, int y)
{
    const auto held = lock_colour_3d_luts();
    const Colour3dLutState& s = colour_3d_luts();
    // Clamped so that a marker out of range cannot index past the class records.
    const int records = std::clamp(s.colourDataMarker, 0, kColour3dClassBins);
    for (int i = 0; i < records; ++i)
    {
        const Colour3dClassRecord& r = s.classes[static_cast<std::size_t>(i)];
        char text[96];
        std::snprintf(text, sizeof text, "%-11s R %3d G %3d B %3d  H %3d S %3d I %3d",
                      r.name.c_str(), r.mean[0], r.mean[1], r.mean[2], r.hsl[0], r.hsl[1],
                      r.hsl[2]);
        // Colours run 1 to 6 and start again, so colour 0 is not used: record 6 gets colour 1 and
        // stands 96 below y.
        display_set_colour(i % 6 + 1);
        dsp_str(text, x, y + kListLineHeight * i);
    }
}
