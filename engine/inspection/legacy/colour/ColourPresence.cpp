// Histogramming a box through a colour table, the per-component colour check
// with its automatic training, and the colour record of the classification.

#include "engine/inspection/legacy/colour/ColourLuts.h"
#include "engine/inspection/legacy/colour/ColourModel.h"

#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ScanLog.h"

#include "engine/board/legacy/LegacyFiles.h"
#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Console.h"
#include "engine/image/Shading.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/profiles/ProfileFilters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace
{

constexpr int kColourMaxBoxSide = 1280;
constexpr int kColourMarginalCasesLogged = 1000;
constexpr const char* kAutoTrainLog = "log/auto_train.txt";

struct ColourRows
{
    std::vector<int> r, g, b, h, s, l;
    // The other rows are copied from r, so r must stay the first member declared: members are
    // initialised in declaration order.
    explicit ColourRows(int n) : r(static_cast<std::size_t>(n)), g(r), b(r), h(r), s(r), l(r) {}
};

// One row of a plane, positions outside the image read at its edge.
void ColourReadRow(const unsigned char* plane, int x1, int y, int n, int* out)
{
    // The inner max keeps the upper bound from going below 0 when there are no rows, since clamp
    // requires low <= high.
    const int row = std::clamp(y, 0, std::max(YS - 1, 0));
    for (int i = 0; i < n; ++i)
    {
        const int x = std::clamp(x1 + i, 0, std::max(XS - 1, 0));
        out[i] = plane == nullptr ? 0 : plane[static_cast<std::size_t>(row) * image_pitch + x];
    }
}

// Null for an index out of range or a slot without tables. The pointer holds until the slot vector
// changes, so use it under the lock and add no slots meanwhile.
ColourLut* ColourSlot(int slot)
{
    std::vector<ColourLut>& slots = colour_luts().slots;
    if (slot < 0 || slot >= static_cast<int>(slots.size()))
        return nullptr;
    ColourLut& lut = slots[static_cast<std::size_t>(slot)];
    if (lut.presence.empty() || lut.absence.empty())
        return nullptr;
    return &lut;
}

std::string ColourNowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y %H:%M:%S", &local);
    return text;
}

// Text beyond 255 characters is cut off.
std::string ColourFormat(const char* format, auto... values)
{
    char line[256];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// The type's automatic-training flags OR'ed with the global ones.
int ColourAutoTrainFlags()
{
    int first = 0, second = 0;
    int values[6] = {};
    get_cur_dev_colour(&first, &second, values);
    // A negative type value must count as no flags: OR'ed in as it stands, -1 would switch on
    // every one.
    const int typeFlags = values[0] < 0 ? 0 : values[0];
    return typeFlags | older_config().colourPresence;
}

} // namespace

// The low two bits of mode choose the work: 1 adds the pixels to presence, 2 to absence, 3
// compares the two tables and 0 leaves them alone. Bit 4 also collects untaught cells in the
// state's work table. Whatever the mode, the result replaces the state's last measurement.
int hist_col(int x1, int y1, int x2, int y2, int mode, int slot)
{
    const auto held = lock_colour_luts();
    ColourLutState& s = colour_luts();
    // At least six pixels are read per row, so a narrower box takes in pixels to the right of x2.
    const int width = std::clamp(x2 - x1, 6, kColourMaxBoxSide);
    const int height = std::clamp(y2 - y1, 5, kColourMaxBoxSide);
    ColourLut* lut = ColourSlot(slot);
    if (lut == nullptr)
    {
        SCAN_LOG("hist_col", "hist_col: luts are zero");
        // Returned before anything is stored, so the last measurement stays that of an earlier
        // call.
        return kNeutralColourScore;
    }
    // Tall boxes are sampled by rows to save work: up to 32 rows every one is read, up to 64 every
    // second, above that every fourth.
    const int step = y2 - y1 > 64 ? 4 : (y2 - y1 > 32 ? 2 : 1);
    const bool shade = (older_config().colourPresenceTable & 1) != 0;
    long long sumH = 0, sumS = 0, sumL = 0;
    int n = 0, presence = 0, absence = 0;
    if ((mode & 4) != 0)
    {
        s.work.assign(static_cast<std::size_t>(lut->cells), 0);
        s.workCount = 0;
    }
    ColourRows rows(width);
    for (int y = y1; y < y2 && y < y1 + kColourMaxBoxSide; y += step)
    {
        int* planes[3] = {rows.r.data(), rows.g.data(), rows.b.data()};
        const unsigned char* sources[3] = {vram, vram2, vram3};
        for (int p = 0; p < 3; ++p)
        {
            // Smoothing and shading act on the colour planes, so both must come before the
            // conversion to hue, saturation and lightness.
            ColourReadRow(sources[p], x1, y, width, planes[p]);
            if (width > 4)
                smooth3_twice(planes[p], width);
            if (shade)
                shade_row(x1, y, width, planes[p], p);
        }
        rgb_to_hsl_arrays(rows.r.data(), rows.g.data(), rows.b.data(), rows.h.data(), rows.s.data(),
                          rows.l.data(), width);
        for (std::size_t i = 0; i < static_cast<std::size_t>(width); ++i)
        {
            const int hue = rows.h[i];
            sumH += hue;
            sumS += rows.s[i];
            sumL += rows.l[i];
            ++n;
            const auto cell =
                static_cast<std::size_t>(colour_cell(*lut, hue, rows.s[i], rows.l[i]));
            switch (mode & 3)
            {
            case 1:
                ++lut->presence[cell];
                break;
            case 2:
                ++lut->absence[cell];
                break;
            case 3:
                // Ties count for neither side, and so do cells no training has touched, where both
                // counts are zero.
                if (lut->presence[cell] > lut->absence[cell])
                    ++presence;
                else if (lut->absence[cell] > lut->presence[cell])
                    ++absence;
                break;
            default:
                break;
            }
            // Collects cells empty in both tables, leaving out hues 80 to 132. It runs after the
            // switch, so a pixel just taught by mode 1 or 2 no longer qualifies.
            if ((mode & 4) != 0 && lut->presence[cell] == 0 && lut->absence[cell] == 0 &&
                (hue < 80 || hue > 132))
            {
                ++s.work[cell];
                ++s.workCount;
            }
        }
    }
    // Comparing and collecting leave the tables as they were, so they do not count as a change.
    if ((mode & 3) == 1 || (mode & 3) == 2)
        ++s.changes;
    // A box with y2 <= y1 reads no rows; this keeps the divisions below from dividing by zero.
    const int count = std::max(n, 1);
    ColourHistogramResult& r = s.last;
    r.presencePercent = presence * 100 / count;
    r.absencePercent = absence * 100 / count;
    r.meanHue = static_cast<int>(sumH / count);
    r.meanSaturation = static_cast<int>(sumS / count);
    r.meanLightness = static_cast<int>(sumL / count);
    // 100 is the balance point. In a 20 x 10 box with 150 presence and 30 absence pixels the score
    // is 120 * 100 / 200 + 100 = 160, with percentages of 75 and 15.
    r.score = (presence - absence) * 100 / (height * width) + 100;
    SCAN_LOG("hist_col",
             "shcolr: %3d %3d %3d %3d : pr= %d Ab = %d pam= %d NP= %4d  %%Pr= %3d  Ab= %3d  Sc= "
             "%3d",
             r.meanHue, r.meanSaturation, r.meanLightness, n, presence, absence, mode, s.workCount,
             r.presencePercent, r.absencePercent, r.score);
    return r.score;
}

// Measures the box through the type's slot, then may teach the slot. Flag 1 allows the automatic
// training report, flag 2 the teaching itself and flag 4 the log file. The score returned is the
// one measured after any teaching.
int colour_presence_check(int x1, int y1, int x2, int y2, const std::string& name,
                          const std::string& type)
{
    const auto held = lock_colour_luts();
    ColourLutState& s = colour_luts();
    const int mode = s.trainingMode;
    const int slot = collut(type);
    // Box and slot are kept so that false_fail_last_colour_data can teach the same place later.
    s.lastBox = {x1, y1, x2, y2};
    s.lastSlot = slot;
    int score = hist_col(x1, y1, x2, y2, mode, slot);
    const bool reverse = scan_context().road.reverseLogic == 1;
    // With reverse logic the score goes back before any noting or automatic training.
    if (reverse)
        return score;
    const int flags = ColourAutoTrainFlags();
    const ColourHistogramResult r = s.last;
    const std::string line = ColourFormat(
        "Pr = %3d Ab= %3d for %10s %12s Score= %3d Hue%3d at %s\n", r.presencePercent,
        r.absencePercent, name.c_str(), type.c_str(), score, r.meanHue, ColourNowText().c_str());
    bool written = false;
    // An operator above level 2, or the host in control, has the marginal
    // case noted for training.
    if (score > 30 && score < 100 && (flags & 4) != 0 && !type.starts_with('n') &&
        is_operator3_level())
    {
        // The counter rises for every marginal case, also past the limit and in other modes; the
        // file takes mode 3 cases among the first 1000.
        if (s.marginalCases++ < kColourMarginalCasesLogged && mode == 3)
            written = legacy_files::Append(kAutoTrainLog, line);
    }
    // Automatic training needs flag 1, mode 3, no hold, presence under 50% and absence under 25%:
    // a box already well known, or clearly matching absence, is not taught.
    if ((flags & 1) == 0 || r.presencePercent >= 50 || r.absencePercent >= 25 || mode != 3 ||
        s.hold)
        return score;
    // The marginal case above may have written this same line already.
    if ((flags & 4) != 0 && !written)
        legacy_files::Append(kAutoTrainLog, line);
    ConsolePrintf("%s", line.c_str());
    SCAN_LOG("colour_presence_check", "%s", line.c_str());
    if ((flags & 2) == 0)
        return score;
    // Mode 4 gathers the untaught cells without changing the tables. It also overwrites the last
    // measurement with zero presence and absence, which the mode 3 pass below replaces.
    hist_col(x1, y1, x2, y2, 4, slot);
    ColourLut& lut = s.slots[static_cast<std::size_t>(slot)];
    int cellsTaught = 0;
    for (std::size_t i = 0; i < s.work.size() && i < lut.presence.size(); ++i)
    {
        if (s.work[i] != 0)
        {
            // These cells had zero in both tables, so any count added makes presence win there in
            // the next comparison.
            lut.presence[i] += s.work[i];
            // Counts cells, not pixels: 30 pixels falling in one cell add 30 to its presence but 1
            // here.
            ++cellsTaught;
        }
    }
    ++s.changes;
    score = hist_col(x1, y1, x2, y2, 3, slot);
    const ColourHistogramResult& again = s.last;
    const std::string taught =
        ColourFormat("Pr2= %3d Ab= %3d for %10s %12s Score= %3d EC= %2d\n", again.presencePercent,
                     again.absencePercent, name.c_str(), type.c_str(), score, cellsTaught);
    if ((flags & 4) != 0)
        legacy_files::Append(kAutoTrainLog, taught);
    ConsolePrintf("%s", taught.c_str());
    SCAN_LOG("colour_presence_check", "%s", taught.c_str());
    return score;
}

// Teaches the last checked box as presence (mode 1), reading the planes as they are now. Before
// the first check the slot is -1, and hist_col returns the neutral score without training.
int false_fail_last_colour_data()
{
    const auto held = lock_colour_luts();
    const ColourLutState& s = colour_luts();
    const std::array<int, 4>& b = s.lastBox;
    return hist_col(b[0], b[1], b[2], b[3], 1, s.lastSlot);
}

void get_colour_result_record(int record[4])
{
    const auto held = lock_colour_luts();
    const ColourLutState& s = colour_luts();
    const bool use = s.useColour != 0;
    const int score = s.last.score;
    record[0] = use ? score : 0;
    record[1] = use ? std::abs(s.last.presencePercent - s.last.absencePercent) : 0;
    record[2] = 120;
    // Set from a score of 120 upwards, the figure given in the field before.
    record[3] = use && score > 119 ? 1 : 0;
}

// Any hist_col that reaches its end sets this, including the training and collecting passes, not
// just a comparison.
int last_colour_check_score()
{
    const auto held = lock_colour_luts();
    return colour_luts().last.score;
}
