// What the SOIC correlation search draws: its search areas, the texts of a
// verbose run, the found rows and combs and the band analysers' edge graphs.

#include "engine/components/soic/AlgSoicCor.h"

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/ScreenText.h"

#include <cstdio>

namespace
{

constexpr int kAreaColour = 2;
constexpr int kTextColour = 4;
constexpr int kRowColour = 5;
constexpr int kEdgeColour = 4;

} // namespace

void AlgSoicCor::DrawSearchAreas() const
{
    if (display_ == 0)
        return;
    display_set_colour(kAreaColour);
    for (int k = 0; k < AreaCount(); ++k)
    {
        const Area& a = areas_[static_cast<std::size_t>(k)];
        // Across is x for vertical rows and y for horizontal ones, so the corner coordinates
        // change places.
        if (verticalRows_)
            display_box(a.acrossStart, a.alongStart, a.acrossEnd, a.alongEnd);
        else
            display_box(a.alongStart, a.acrossStart, a.alongEnd, a.acrossEnd);
    }
}

int AlgSoicCor::TextArea() const
{
    // In mode 1 the area index is also the row index, so the texts go under row 1's area when the
    // rows are vertical and under row 2's when they are horizontal.
    switch (areaMode_)
    {
    case 0:
        return 0;
    case 2:
        return 1;
    default:
        return verticalRows_ ? 0 : 1;
    }
}

void AlgSoicCor::ShowText(int below, const char* text) const
{
    // The anchor is the area's lower left corner. Callers pass 20, 40 and 60, which gives the
    // location, channel and robustness texts a line each.
    const Area& a = areas_[static_cast<std::size_t>(TextArea())];
    const int x = verticalRows_ ? a.acrossStart : a.alongStart;
    const int y = verticalRows_ ? a.alongEnd : a.acrossEnd;
    display_set_colour(kTextColour);
    dsp_str(text, x, y + below);
}

void AlgSoicCor::ShowLocationResult(bool flexible) const
{
    // Shown at display level 2 only; the other texts here appear at any level but 0.
    if (display_ == 2)
        ShowText(20, flexible ? "Flexible Location: OK" : "Flexible Location: Failed");
}

void AlgSoicCor::ShowChannelChoice() const
{
    if (display_ == 0)
        return;
    static constexpr const char* kNames[] = {"Channel Choice: Red", "Channel Choice: Green",
                                             "Channel Choice: Red + Green"};
    // The test keeps the index within the three names: a channel other than 1 or 2 is shown as
    // red.
    ShowText(40, kNames[channel_ == 1 || channel_ == 2 ? channel_ : 0]);
}

void AlgSoicCor::ShowRobustness() const
{
    if (display_ == 0)
        return;
    ShowText(60, "Robustness Coeff: ");
    char value[32];
    std::snprintf(value, sizeof value, "%.7g", robustness_);
    // The corner is worked out again as in ShowText, so the number lands on the same line as its
    // label, 145 pixels to the right, in the colour ShowText has set.
    const Area& a = areas_[static_cast<std::size_t>(TextArea())];
    const int x = verticalRows_ ? a.acrossStart : a.alongStart;
    const int y = verticalRows_ ? a.alongEnd : a.acrossEnd;
    dsp_str(value, x + 145, y + 60);
}

void AlgSoicCor::DrawResults() const
{
    if (display_ == 0)
        return;
    // A line from along a0 to a1 at across c (image coordinates by the row
    // direction).
    const auto line = [&](double c, int a0, int a1)
    {
        const int across = static_cast<int>(c);
        if (verticalRows_)
            display_line(across, a0, across, a1);
        else
            display_line(a0, across, a1, across);
    };
    const auto tick = [&](double c, double along)
    {
        const int a = static_cast<int>(along);
        const int across = static_cast<int>(c);
        if (verticalRows_)
            display_line(across - 3, a, across + 3, a);
        else
            display_line(a, across - 3, a, across + 3);
    };
    const double origin = areas_[0].acrossStart;
    if (leadsLocated_)
    {
        display_set_colour(kRowColour);
        // The outputs are hundredths of a pixel, so dividing their sum by 200 gives the mean in
        // pixels: 1500 and 6500 give 40. The two lines are then set from the nominal sizes, not
        // from each row's own position; body 60 and lead length 12 put them at 16 and 64 from the
        // origin.
        const double mean = origin + (outRow1_ + outRow2_) / 200.0;
        const double half = (body_ - leadLength_) / 2.0;
        line(mean - half, AlongStart(), AlongEnd());
        line(mean + half, AlongStart(), AlongEnd());
    }
    // The row lines above depend on leadsLocated_ alone; edges and comb ticks also need located
    // rows.
    if (!rowsLocated_)
        return;
    display_set_colour(kEdgeColour);
    const bool halves = areaMode_ >= 2;
    for (int row = 0; row < 2; ++row)
    {
        const Area& first = areas_[static_cast<std::size_t>(FirstHalfArea(row))];
        const Area& second = areas_[static_cast<std::size_t>(SecondHalfArea(row))];
        // Edges are stored half by half, so row 1 uses entries 0 and 2 and row 2 entries 1 and 3.
        // Without halves both edges are the same one.
        const double edge1 = origin + edges_[row == 0 ? 0 : 1];
        const double edge2 = halves ? origin + edges_[row == 0 ? 2 : 3] : edge1;
        line(edge1, first.alongStart, first.alongEnd);
        if (halves)
            line(edge2, second.alongStart, second.alongEnd);
        if (!leadsLocated_)
            continue;
        // Combs are stored row by row, unlike the edges: with halves row 1 has entries 0 and 1 and
        // row 2 entries 2 and 3, otherwise one entry per row.
        const std::size_t c =
            halves ? static_cast<std::size_t>(2 * row) : static_cast<std::size_t>(row);
        tick(edge1, first.alongStart + combs_[c]);
        if (halves)
            tick(edge2, first.alongStart + combs_[c + 1]);
    }
}

void AlgSoicCor::DrawRowEdges() const
{
    // The band analysers hold edges of this run only after the band search, which bandRun_
    // records.
    if (display_ == 0 || !bandRun_)
        return;
    profiles_.band1.DrawEdges(20, 220, 3);
    // The second analyser is drawn only in the half-row modes, at 480 instead of 220, so the two
    // graphs get separate places.
    if (areaMode_ >= 2)
        profiles_.band2.DrawEdges(20, 480, 3);
}
