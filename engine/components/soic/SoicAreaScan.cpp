// The area scan of the SOIC correlation search: a comb template correlated
// with every line of each search area along the row, its best scores and
// positions joined into the score and position profiles across the rows.

#include "engine/components/soic/AlgSoicCor.h"
#include "engine/components/soic/SoicLog.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{

// Smallest value to 0, largest to 255; a flat profile becomes all 0.
void Normalise(CProfile& profile)
{
    // An empty profile has no extremes to scale by, so it is left as it is.
    if (profile.Size() == 0)
        return;
    double position = 0;
    profile.Subtract(profile.Min(position));
    const double top = profile.Max(position);
    // The lowest value is already subtracted, so top is the profile's full range. Values 10, 30
    // and 110 become 0, 20 and 100, then 0, 51 and 255.
    profile.Multiply(255).Divide(top);
}

// The same with the extremes of both profiles taken together.
void NormaliseTogether(CProfile& a, CProfile& b)
{
    // One low and one top serve both profiles, so a score in one keeps its relation to a score in
    // the other. With a running from 10 to 50 and b from 30 to 110, low is 10 and top 100; a then
    // peaks at 102 and b at 255. Scaling each by itself would lift both peaks to 255 and lose that
    // difference.
    double position = 0;
    const double low = std::min(a.Min(position), b.Min(position));
    if (a.Size() == 0 && b.Size() == 0)
        return;
    a.Subtract(low);
    b.Subtract(low);
    const double top = std::max(a.Max(position), b.Max(position));
    a.Multiply(255).Divide(top);
    b.Multiply(255).Divide(top);
}

} // namespace

// With 4 teeth, pitch 10.5, lead width 5 and margin 4 the length is 44.5, cut to 44 samples. The
// teeth start at 4, 14, 25 and 35, each truncated from its own product, so the rounding does not
// add up along the comb.
void make_soic_comb_template(CProfile& out, int teeth, int skip, double pitch, int leadWidth,
                             int margin)
{
    const double length = (teeth - 1) * pitch + 2.0 * margin + leadWidth;
    // The length is compared as a double before the cast, because converting a value beyond the
    // int range is undefined. A negative length gives an empty template.
    const int n =
        length >= kProfileCapacity ? kProfileCapacity : std::max(0, static_cast<int>(length));
    out.Fill(n, 0);
    // The bound on skip keeps at least two teeth lit; any other skip value is ignored and the
    // whole comb is drawn.
    const bool skipping = skip > 0 && skip < teeth - 1;
    // An odd remainder leaves the extra tooth after the gap: 7 teeth with skip 2 give firstSkipped
    // 2, so teeth 2 and 3 stay dark with two teeth before them and three after. RowTweeze splits a
    // row's leads by the same formula.
    const int firstSkipped = (teeth - skip) / 2;
    for (int i = 0; i < teeth; ++i)
    {
        if (skipping && i >= firstSkipped && i < firstSkipped + skip)
            continue;
        const double start = i * pitch + margin;
        if (start >= n)
            break;
        const int first = static_cast<int>(start);
        // A negative margin can put a tooth before sample 0; starting k at -first drops that part
        // and keeps the index in range.
        for (int k = std::max(0, -first); k < leadWidth && first + k < n; ++k)
            out.At(first + k) = 255;
    }
}

int AlgSoicCor::TemplateTeeth(int row) const
{
    const int leads = leads_[static_cast<std::size_t>(row)];
    // The half-row modes use a short comb whatever the lead count: 6 leads give 3 teeth, 5 leads
    // give 2. MakeRowTemplate passes skip 0 with it, so the short comb has no dark teeth.
    if (areaMode_ >= 2)
        return leads > 5 ? 3 : 2;
    return leads;
}

bool AlgSoicCor::SameTemplates() const
{
    // Pitch, lead width and tooth margin are common to both rows, so in modes 0 and 1 equal leads
    // and skips are enough for equal templates. ScanAreas picks its way of scaling by this answer.
    return areaMode_ >= 2 || (leads_[0] == leads_[1] && skips_[0] == skips_[1]);
}

void AlgSoicCor::MakeRowTemplate(int row, CProfile& out) const
{
    make_soic_comb_template(out, TemplateTeeth(row),
                            areaMode_ >= 2 ? 0 : skips_[static_cast<std::size_t>(row)], pitch_,
                            leadWidth_, toothMargin_);
}

int AlgSoicCor::TemplateOfArea(int k) const
{
    switch (areaMode_)
    {
    case 1:
        return k;
    case 2:
        return k == FirstHalfArea(1) || k == SecondHalfArea(1) ? 1 : 0;
    default:
        return 0;
    }
}

void AlgSoicCor::ReadLine(const CImage* image, int across, int a0, int across1, int a1, int width,
                          CProfile& out) const
{
    // Callers think in across and along; only here are the two swapped into the x and y order that
    // SampleImageLine takes.
    const auto read = [&](const CImage* from, CProfile& into)
    {
        if (verticalRows_)
            into.SampleImageLine(from, across, a0, across1, a1, width);
        else
            into.SampleImageLine(from, a0, across, a1, across1, width);
    };
    read(image, out);
    // The second plane is read along the same end points and width, so its samples add to the
    // first plane's one by one.
    if (channel_ == 2)
    {
        const auto second = std::make_unique<CProfile>();
        read(image2_.get(), *second);
        out.Add(*second);
    }
}

void AlgSoicCor::ScanArea(const CImage* image, int k, const CProfile& templ, int lines,
                          CProfile& scores, CProfile& positions) const
{
    const Area& area = areas_[static_cast<std::size_t>(k)];
    const int a0 = area.alongStart - extension_;
    int a1 = area.alongEnd + extension_;
    if (static_cast<long long>(a1) - a0 + 1 > kMaxLineSamples)
    {
        kSoicLog.Line("ScanAreas", "area %d: lines of %lld samples cut to %d", k + 1,
                      static_cast<long long>(a1) - a0 + 1, kMaxLineSamples);
        // The cut is made at the far end, so sample 0 still lies at a0.
        a1 = a0 + kMaxLineSamples - 1;
    }
    // Lines beyond the area's own across range are not read; the clamp also turns an inverted
    // range into 0 lines.
    const int measured = static_cast<int>(std::clamp<long long>(
        static_cast<long long>(area.acrossEnd) - area.acrossStart + 1, 0, lines));
    std::vector<double> s(static_cast<std::size_t>(lines), 0);
    std::vector<double> p(static_cast<std::size_t>(lines), 0);
    const auto line = std::make_unique<CProfile>();
    const auto analyser = std::make_unique<CProfileAnalyser>(line.get());
    for (int i = 0; i < measured; ++i)
    {
        const int q = area.acrossStart + i;
        ReadLine(image, q, a0, q, a1, 3, *line);
        const double score = analyser->CorrelateTemplate(templ);
        // A negative score marks a line without a usable match; its score and position both stay
        // 0.
        if (score >= 0)
        {
            s[static_cast<std::size_t>(i)] = score;
            p[static_cast<std::size_t>(i)] = analyser->FirstPeak();
        }
    }
    // An area with fewer lines than area 1 (row 2's half of an even extent)
    // repeats its last line's values.
    for (int i = std::max(measured, 1); i < lines; ++i)
    {
        s[static_cast<std::size_t>(i)] = s[static_cast<std::size_t>(i - 1)];
        p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i - 1)];
    }
    scores.SetFromDoubles(s.data(), lines);
    positions.SetFromDoubles(p.data(), lines);
}

void AlgSoicCor::ScanAreas(const CImage* image)
{
    kSoicLog.Entering("ScanAreas");
    // Must come before the areas are scanned, since ScanArea widens each line by extension_.
    CheckLineExtension();
    const auto templates = std::make_unique<std::array<CProfile, 2>>();
    MakeRowTemplate(0, (*templates)[0]);
    MakeRowTemplate(1, (*templates)[1]);

    long long extent = static_cast<long long>(areas_[0].acrossEnd) - areas_[0].acrossStart + 1;
    if (extent > kMaxAreaLines)
    {
        kSoicLog.Line("ScanAreas", "areas of %lld lines cut to %d", extent, kMaxAreaLines);
        extent = kMaxAreaLines;
    }
    // Area 1's line count is used for every area, so joined profiles have parts of equal length.
    // With 40 lines in mode 1, score1 holds 80 samples and row 2 begins at index 40.
    const int lines = static_cast<int>(std::max(0LL, extent));
    const auto scores = std::make_unique<std::array<CProfile, 4>>();
    const auto positions = std::make_unique<std::array<CProfile, 4>>();
    for (int k = 0; k < AreaCount(); ++k)
        ScanArea(image, k, (*templates)[static_cast<std::size_t>(TemplateOfArea(k))], lines,
                 (*scores)[static_cast<std::size_t>(k)], (*positions)[static_cast<std::size_t>(k)]);

    SoicCorrelationProfiles& p = profiles_;
    const bool same = SameTemplates();
    const auto at = [](std::array<CProfile, 4>& a, int k) -> CProfile&
    { return a[static_cast<std::size_t>(k)]; };
    p.score1.Assign(at(*scores, 0));
    p.position1.Assign(at(*positions, 0));
    p.score2.Clear();
    p.position2.Clear();
    // Scores from different combs are not on one scale, so each row is stretched to 0..255 by
    // itself, and this must happen before they are joined.
    if (!same)
        Normalise(p.score1);
    switch (areaMode_)
    {
    case 1:
        p.score2.Assign(at(*scores, 1));
        p.position2.Assign(at(*positions, 1));
        if (!same)
            Normalise(p.score2);
        p.score1.Append(p.score2);
        p.position1.Append(p.position2);
        break;
    case 2:
        // In mode 2 each profile pair spans both rows over one half of their length: score1 joins
        // the first halves of rows 1 and 2, score2 the second halves.
        p.score1.Append(at(*scores, FirstHalfArea(1)));
        p.position1.Append(at(*positions, FirstHalfArea(1)));
        p.score2.Assign(at(*scores, SecondHalfArea(0))).Append(at(*scores, SecondHalfArea(1)));
        p.position2.Assign(at(*positions, SecondHalfArea(0)))
            .Append(at(*positions, SecondHalfArea(1)));
        break;
    case 3:
        p.score2.Assign(at(*scores, 1));
        p.position2.Assign(at(*positions, 1));
        break;
    default:
        break;
    }
    // Smoothing follows the joining, so it runs on the complete profiles.
    p.score1.Smooth();
    p.score2.Smooth();
    p.position1.Smooth();
    p.position2.Smooth();
    if (same)
    {
        // In modes 0 and 1 score1 already holds all the scores, so it alone is scaled; the half
        // modes spread them over two profiles, which must share one scale.
        if (areaMode_ <= 1)
            Normalise(p.score1);
        else
            NormaliseTogether(p.score1, p.score2);
    }
    kSoicLog.Exiting("ScanAreas");
}
