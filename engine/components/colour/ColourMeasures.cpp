/*
 * Measures the colour of a component on a small box near its centre and keeps the result for later
 * readers. measure_colour_basic_stats starts from the kept measures, may move the centre, runs the
 * presence check, takes the channel statistics, recolours the ends and stores the whole set back.
 * The kept set sits in one store behind a mutex, and readers get a copy. An operator's verdict is
 * entered later through the colour tables, which remember the box they last checked, so it depends
 * on which component that was.
 */
#include "engine/components/colour/ColourMeasures.h"

#include "engine/components/chip/measures/BoxStatistics.h"
#include "engine/components/colour/ColourTrainingMode.h"
#include "engine/components/colour/CopperLevel.h"
#include "engine/components/links/ComponentLinks.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/log/Log.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/analysis/ClippedRulers.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/inspection/legacy/algorithms/BoxPrimitives.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/inspection/legacy/board/ViewScan.h"
#include "engine/inspection/legacy/colour/ColourModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace
{

// Spread in the middle of the ruler below which no body stands out and the centre stays.
constexpr int kFlatRulerSigma = 10;
constexpr int kRecolourMargin = 4;
constexpr int kFeatureVectorChipMode = 6;

struct ColourMeasureStore
{
    std::mutex mutex;
    ColourMeasures measures;
};

ColourMeasureStore& ColourMeasureStoreOf()
{
    static ColourMeasureStore store;
    return store;
}

// Runs change with the lock held. The mutex is not recursive, so change must not call
// last_colour_measures or ChangeMeasures.
template <class Change> void ChangeMeasures(Change change)
{
    ColourMeasureStore& store = ColourMeasureStoreOf();
    std::lock_guard lock(store.mutex);
    change(store.measures);
}

bool ColourDrawing()
{
    return get_fast_flag() == 0;
}

// The settings of the current type the measures read.
struct ColourTypeSettings
{
    int colourValue = 0;  // bits 0 and 2: recolour the copper at the ends
    int presenceMode = 0; // bit 0: always check the colour presence
};

ColourTypeSettings CurrentColourSettings()
{
    int first = 0, second = 0;
    int values[6] = {};
    get_cur_dev_colour(&first, &second, values);
    return {first, values[1]};
}

// Channel means and sigmas of the box over the three planes, and hue,
// saturation and lightness of the means.
void ColourMeasureChannels(int x1, int y1, int x2, int y2, ColourMeasures& m)
{
    if (ColourDrawing())
        display_box(x1, y1, x2, y2);
    // box_mean_sigma_plain takes no plane argument, so vram is pointed at each plane in turn. It
    // has to be set back afterwards, or later code would find vram on the last plane measured.
    unsigned char* const grey = vram;
    unsigned char* const planes[3] = {vram, vram2, vram3};
    int* const means[3] = {&m.red, &m.green, &m.blue};
    int* const sigmas[3] = {&m.sigmaRed, &m.sigmaGreen, &m.sigmaBlue};
    for (std::size_t p = 0; p < 3; ++p)
    {
        if (planes[p] == nullptr)
            continue;
        vram = planes[p];
        box_mean_sigma_plain(x1, y1, x2, y2, means[p], sigmas[p]);
    }
    vram = grey;
    rgb_to_hsl_arrays(&m.red, &m.green, &m.blue, &m.hue, &m.saturation, &m.lightness, 1);
    // With red 120, blue 60, green 70 and green sigma 10 this gives 100; a strongly green box goes
    // negative.
    m.combinedPresence = m.red + m.blue - m.green - m.sigmaGreen;
}

// Recolours the copper at the component's ends: the whole widened box for
// a 't' type, else the first and then the last two fifths along its longer
// side. The count of the last region.
int ColourRecolourEnds(char letter, int x1, int y1, int x2, int y2)
{
    x1 -= kRecolourMargin;
    y1 -= kRecolourMargin;
    x2 += kRecolourMargin;
    y2 += kRecolourMargin;
    if (letter == 't')
        return RecolourPixelsInArea(x1, y1, x2, y2);
    const int w = x2 - x1;
    const int h = y2 - y1;
    if (w >= h)
    {
        // A widened box 50 wide gives 20: the ends cover x1 to x1 + 20 and x2 - 20 to x2, and the
        // middle fifth keeps its colours.
        const int end = 2 * w / 5;
        RecolourPixelsInArea(x1, y1, x1 + end, y2);
        return RecolourPixelsInArea(x2 - end, y1, x2, y2);
    }
    const int end = 2 * h / 5;
    RecolourPixelsInArea(x1, y1, x2, y1 + end);
    return RecolourPixelsInArea(x1, y2 - end, x2, y2);
}

bool ColourLetterIn(char letter, const char* letters)
{
    // strchr also finds the closing null of the list, so a null letter has to be ruled out first.
    return letter != '\0' && std::strchr(letters, letter) != nullptr;
}

} // namespace

void centre_on_body(int* cx, int* cy, int halfWidth, int halfHeight, bool tall)
{
    const int length = 2 * (tall ? halfWidth : halfHeight);
    // Under four samples the quarter would be 0, and an empty ruler would divide by zero below.
    if (length < 4)
        return;
    std::vector<int> ruler(static_cast<std::size_t>(length), 0);
    if (tall)
        get_h_ruler_clipped(*cx - halfWidth, *cy, length, ruler.data(), 1, 1, 3);
    else
        get_v_ruler_clipped(*cx, *cy - halfHeight, length, ruler.data(), 1, 1, 3);
    const int quarter = length / 4;
    long long sum = 0, squares = 0;
    const int middle = length / 2;
    for (int i = quarter; i < quarter + middle; ++i)
    {
        const int v = ruler[static_cast<std::size_t>(i)];
        sum += v;
        squares += static_cast<long long>(v) * v;
    }
    const double mean = static_cast<double>(sum) / middle;
    const double variance = static_cast<double>(squares) / middle - mean * mean;
    // Rounding can leave the variance slightly negative, hence the floor of 0 before the root.
    if (std::sqrt(std::max(variance, 0.0)) < kFlatRulerSigma)
        return;
    // Running sums over half the ruler; the brightest window's start less a
    // quarter of the ruler is the body's distance from the centre.
    const int window = middle;
    long long best = -1;
    int bestStart = quarter;
    long long running = 0;
    for (int i = 0; i < window; ++i)
        running += ruler[static_cast<std::size_t>(i)];
    // Each step adds the sample entering the window and takes off the one leaving it. Of equally
    // bright windows the first is kept.
    for (int start = 0; start + window <= length; ++start)
    {
        if (start > 0)
            running += ruler[static_cast<std::size_t>(start + window - 1)] -
                       ruler[static_cast<std::size_t>(start - 1)];
        if (running > best)
        {
            best = running;
            bestStart = start;
        }
    }
    // With 40 samples a centred window starts at 10, so a best start of 14 moves the centre by 4;
    // the move then lies between -10 and 10.
    const int move = bestStart - quarter;
    if (tall)
        *cx += move;
    else
        *cy += move;
}

int measure_colour_basic_stats(const std::string& name, const std::string& partNumber,
                               const std::string& type, int ori, int x1, int y1, int x2, int y2)
{
    LogMessage("measure_colour_basic_stats", "inspection", LOG_LEVEL_GENERAL, LOG_ENTERING,
               "x1 = %d, y1 = %d, x2 = %d, y2 = %d, ori = %d, type = %s, name = %s", x1, y1, x2, y2,
               ori, type.c_str(), name.c_str());
    // Starting from the kept measures carries over what is not reset here: the last presence
    // score, its component name and the insertion count survive a component that runs no check.
    ColourMeasures m = last_colour_measures();
    m.useColour = 0;
    m.red = m.green = m.blue = 0;
    m.sigmaRed = m.sigmaGreen = m.sigmaBlue = 0;
    m.cutBack = 0;
    m.partNumber = partNumber;
    ColourPresenceLink& tables = colour_presence_link();
    tables.SetUseColour(false);

    const char letter = type.empty() ? '\0' : type[0];
    const int w = x2 - x1;
    const int h = y2 - y1;
    int cx = (x1 + x2) / 2;
    int cy = (y1 + y2) / 2;
    const int ctm = get_colour_training_mode();
    const bool narrow = letter == 's' || letter == 't';
    // The larger divisor goes with the longer side. For a box of 100 by 40, types 's' and 't' are
    // measured on 20 by 20 and others on 14 by 10.
    const int longDivisor = narrow ? 5 : 7;
    const int shortDivisor = narrow ? 2 : 4;
    const int mw = w >= h ? w / longDivisor : w / shortDivisor;
    const int mh = w >= h ? h / shortDivisor : h / longDivisor;
    // The measuring box about the (possibly moved) centre.
    const auto measuringBox = [&] {
        // Adding the full size to the left edge keeps odd sizes whole: a centre of 50 and a width
        // of 15 give 43 to 58.
        return std::array{cx - mw / 2, cy - mh / 2, cx - mw / 2 + mw, cy - mh / 2 + mh};
    };
    const ColourTypeSettings settings = CurrentColourSettings();

    if (do_colour <= 0)
    {
        const int chipMode = scan_context().road.dispatch.geometry.bodyFlags;
        if (letter == 'r' && chipMode != kFeatureVectorChipMode)
        {
            const auto b = measuringBox();
            display_set_colour(1);
            box_mean_sigma(b[0], b[1], b[2], b[3], &m.lightness, &m.sigmaRed);
        }
        // Stored even without colour inspection, so that readers find the use-colour flag at 0 and
        // no green or blue means of an earlier component.
        ChangeMeasures([&](ColourMeasures& kept) { kept = m; });
        LogMessage("measure_colour_basic_stats", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING,
                   "do_colour <= 0 returning");
        return 0;
    }

    // Three ways lead to the check: the type's own bit, training mode 1 or 2 whatever the type, or
    // bit 1 of do_colour for the listed letters. Training mode 3 alone does not.
    const bool check = (settings.presenceMode & 1) != 0 || ctm == 1 || ctm == 2 ||
                       ((do_colour & 2) != 0 && ColourLetterIn(letter, "aqbcdrst"));
    if (check)
    {
        const int procs3 = scan_context().road.dispatch.geometry.camdata[2];
        const bool recentre =
            (do_colour & 4) == 0 && (letter == 'c' || (letter == 'b' && (procs3 & 1) == 0));
        // Type 'c' is recentred on its body unless bit 2 of do_colour is set; 'b' also needs bit 0
        // of camdata[2] clear. A square box counts as not tall and moves along y.
        if (recentre)
            centre_on_body(&cx, &cy, w / 2, h / 2, h > w);
        const auto b = measuringBox();
        // Without a score the component counts as unchecked: the flag stays 0, and the kept score
        // and name are still those from before.
        if (const std::optional<int> score =
                tables.ColourPresenceCheck(b[0], b[1], b[2], b[3], name, type))
        {
            m.colourPresence = *score;
            const int values[1] = {*score};
            saved_image_run_link().AddStatisticsValues(values, 1);
            // check_and_insert_colour_ff_into_luts compares this name to tell whether the last
            // check was made on its component.
            m.lastColourName = name;
            m.useColour = 1;
            tables.SetUseColour(true);
        }
    }
    const auto b = measuringBox();
    ColourMeasureChannels(b[0], b[1], b[2], b[3], m);
    // Recolouring changes the image, so it follows the measuring, or the means could include
    // replaced pixels. It takes the component's own box, not the measuring box.
    if ((settings.colourValue & 0x05) != 0)
        m.cutBack = ColourRecolourEnds(letter, x1, y1, x2, y2);
    ChangeMeasures([&](ColourMeasures& kept) { kept = m; });
    char line[160];
    std::snprintf(line, sizeof line,
                  "colour %8s %3d %3d %3d gs%2d Cb %3d ccolPres= %3d Cp= %3d ctm= %d UC= %d "
                  "CPM= %d",
                  type.c_str(), m.red, m.green, m.blue, m.sigmaGreen, m.cutBack, m.combinedPresence,
                  m.colourPresence, ctm, m.useColour, settings.presenceMode);
    log_printf("%s", line);
    LogMessage("measure_colour_basic_stats", "inspection", LOG_LEVEL_GENERAL, LOG_EXITING, "%s",
               line);
    return 1;
}

int get_use_colour_flag()
{
    return last_colour_measures().useColour;
}

int get_last_colour_presence()
{
    const int presence = last_colour_measures().colourPresence;
    LogMessage("get_last_colour_presence", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               "colour_presence = %d", presence);
    return presence;
}

int check_and_insert_colour_ff_into_luts(const std::string& name, int falseFail)
{
    const std::string last = last_colour_measures().lastColourName;
    if (name != last)
    {
        LogMessage("check_and_insert_colour_ff_into_luts", "inspection", LOG_LEVEL_GENERAL,
                   LOG_NEITHER, "check_and_insert_colour_ff_into_luts: %s != %s", name.c_str(),
                   last.c_str());
        // The verdict applies to the box the tables checked last, so another component is
        // inspected again before that box is read.
        board_run_link().InspectComponentAgain(name);
    }
    ColourPresenceLink& tables = colour_presence_link();
    const std::optional<std::array<int, 4>> box = tables.LastCheckedBox();
    // Zeros stand in for a missing box in the log line only; the test below still looks at box
    // itself.
    const std::array<int, 4> v = box.value_or(std::array<int, 4>{});
    LogMessage("check_and_insert_colour_ff_into_luts", "inspection", LOG_LEVEL_GENERAL, LOG_NEITHER,
               falseFail != 0 ? "false_fail_last_colour_data: %3d %3d %3d %3d"
                              : "false_accept_last_colour_data: %3d %3d %3d %3d",
               v[0], v[1], v[2], v[3]);
    ChangeMeasures([](ColourMeasures& kept) { ++kept.insertions; });
    if (!box || !tables.LearnLastBox(falseFail != 0 ? 1 : 2))
    {
        LogMessage("check_and_insert_colour_ff_into_luts", "inspection", LOG_LEVEL_GENERAL,
                   LOG_NEITHER, "no colour presence tables: %s not entered", name.c_str());
        return 0;
    }
    return 1;
}

std::string log_colour_line()
{
    // One copy serves the whole line, so its measures come from the same moment.
    const ColourMeasures m = last_colour_measures();
    char line[200];
    std::snprintf(line, sizeof line,
                  "%s Red %3d  Green %3d  Blue %3d  CutB%4d Pr%3d H%3d S%3d I%4d Ctm %d ",
                  m.partNumber.c_str(), m.red, m.green, m.blue, m.cutBack, m.colourPresence, m.hue,
                  m.saturation, m.lightness, get_colour_training_mode());
    return line;
}

ColourMeasures last_colour_measures()
{
    ColourMeasureStore& store = ColourMeasureStoreOf();
    std::lock_guard lock(store.mutex);
    return store.measures;
}

void reset_colour_measures()
{
    ChangeMeasures([](ColourMeasures& kept) { kept = ColourMeasures{}; });
}
