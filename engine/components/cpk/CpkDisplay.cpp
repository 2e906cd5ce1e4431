// The board map of the CpK test: every recorded component coloured by the
// band its figure of the shown mode falls in, with the mode panel and the
// legend.

#include "engine/components/cpk/CpkReport.h"

#include "engine/board/legacy/LegacyText.h"
#include "engine/board/legacy/model/BoardMap.h"
#include "engine/board/legacy/program/PlacementLoad.h"
#include "engine/board/links/DisplayLink.h"
#include "engine/components/cpk/CpkParameters.h"
#include "engine/components/cpk/CpkRecords.h"
#include "engine/components/cpk/CpkStats.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ScreenText.h"
#include "engine/inspection/legacy/navigation/RowQueries.h"

#include <algorithm>
#include <array>
#include <optional>

namespace
{

// Indexed by mode: the five X figures, then the five Y figures, in the order in which ModeValue
// picks them.
constexpr std::array<const char*, kCpkModes> kModeNames{
    "X Mean", "X Std. Dev.", "X CP", "X K ", "X CpK",
    "Y Mean", "Y Std. Dev.", "Y CP", "Y K ", "Y CpK"};

struct LegendEntry
{
    int colour;
    const char* text;
};
// In the order of the band classes -2 .. 2.
constexpr std::array<LegendEntry, 5> kLegend{
    LegendEntry{3, "Blue  = V. Negative"}, LegendEntry{2, "Green = Negative"},
    LegendEntry{255, "White = OK"}, LegendEntry{4, "Yellow= Positive"},
    LegendEntry{1, "Red   = V. Positive"}};

// Modes 0 to 4 read the X statistics and 5 to 9 the Y ones, and the remainder by five picks the
// figure: mode 7 gives y.Cp.
double ModeValue(const CpkStats& x, const CpkStats& y, int mode)
{
    const CpkStats& s = mode < 5 ? x : y;
    switch (mode % 5)
    {
    case 0:
        return s.mean;
    case 1:
        return s.sigma;
    case 2:
        return s.Cp;
    case 3:
        return s.K;
    default:
        return s.CpK;
    }
}

// One row for each mode, 32 pixels apart from y = 100, so mode 9 stands at 388; the shown mode has
// colour 3 and the others 255.
void DrawModePanel(int mode, const CpkParameters& parameters)
{
    set_font_scale(1, 1);
    display_set_colour(1);
    dsp_str("Mode    Thresholds", 36, 60);
    for (int i = 0; i < kCpkModes; ++i)
    {
        const auto m = static_cast<std::size_t>(i);
        display_set_colour(i == mode ? 3 : 255);
        dsp_str(kModeNames[m], 20, 100 + 32 * i);
        dsp_str(legacy_text::Format("%2d %3d", parameters.lower[m], parameters.upper[m]).c_str(),
                120, 100 + 32 * i);
    }
    for (int j = 0; j < static_cast<int>(kLegend.size()); ++j)
    {
        const LegendEntry& entry = kLegend[static_cast<std::size_t>(j)];
        display_set_colour(entry.colour);
        // Three legend entries to a line: entry 4 lands at x = 440, y = 36.
        dsp_str(entry.text, 280 + 160 * (j % 3), 16 + 20 * (j / 3));
    }
}

} // namespace

// Each band includes its lower end and excludes its upper one. With thresholds 5 and 10, -10 gives
// -1, -5 gives 0, 5 gives 1 and 10 gives 2.
int cpk_band_class(double value, int lower, int upper)
{
    if (value < -upper)
        return -2;
    if (value < -lower)
        return -1;
    if (value < lower)
        return 0;
    if (value < upper)
        return 1;
    return 2;
}

// Shifts the class by two to index the legend, so the boxes on the map and the legend text share
// one colour table; a class out of range takes the nearest end.
int cpk_band_colour(int bandClass)
{
    const int index = std::clamp(bandClass, -2, 2) + 2;
    return kLegend[static_cast<std::size_t>(index)].colour;
}

// A fresh call starts a new screen with the file name on top; otherwise only the graphics list is
// cleared before the panel and the boxes are drawn again.
void disp_cpk(int mode, int fresh)
{
    mode = std::clamp(mode, 0, kCpkModes - 1);
    const CpkParameters parameters = cpk_parameters();
    if (fresh != 0)
    {
        switch_to_pls_file();
        clear_screen();
        display_set_colour(255);
        if (const std::optional<CpkFileNames> names = make_cpk_file_name("", true))
            dsp_str(names->testFile.c_str(), 70, 20);
    }
    else
        clear_graphics_list();
    DrawModePanel(mode, parameters);
    // A copy taken under the table's lock, so the drawing below holds no lock and the index in it
    // is still the CAD row.
    const std::vector<CpkRecord> records = cpk_records();
    log_printf("cpk_max = %d, Mode= %d", static_cast<int>(records.size()), mode);
    int invalids = 0;
    int row = 0;
    for (; row < static_cast<int>(records.size()); ++row)
    {
        const CpkRecord& r = records[static_cast<std::size_t>(row)];
        // Only untouched rows are skipped; rows of status -1 are drawn too.
        if (r.status == 0)
        {
            ++invalids;
            continue;
        }
        // Records built from samples alone carry no name, so the board's row name stands in for an
        // empty one or one that starts with a control character.
        const std::string name =
            r.name.empty() || static_cast<unsigned char>(r.name[0]) < ' ' ? row_name(row) : r.name;
        if (!row_on_board(row))
        {
            log_printf("CPK Error: cannot find row %3d: %8s", row, name.c_str());
            continue;
        }
        int pwX = 0, pwY = 0;
        cpk_tolerance_widths(row, &pwX, &pwY);
        CpkStats x, y;
        cpk_axis_stats(r.sumX, r.sumX2, r.n, pwX, x);
        cpk_axis_stats(r.sumY, r.sumY2, r.n, pwY, y);
        const auto m = static_cast<std::size_t>(mode);
        // With the default thresholds 5 and 10 of mode 0, a mean of 7 is class 1, legend index 3
        // and so colour 4.
        const int colour = cpk_band_colour(
            cpk_band_class(ModeValue(x, y, mode), parameters.lower[m], parameters.upper[m]));
        display_set_colour(colour);
        display_link().SetColour(colour);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        get_row_box(row, &x1, &y1, &x2, &y2, name);
        put_box(x1, y1, x2, y2, 1);
        if (name.starts_with('u'))
            log_printf("dcr %s is row %3d, %3d %3d %3d %3d, col %d, mode=%d", name.c_str(), row, x1,
                       y1, x2, y2, colour, mode);
    }
    display_refresh(0, 0, 0, 0);
    log_printf("disp_cpk: row = %3d, invalids = %d", row, invalids);
}
