// Search areas, extended areas and bridging extras of locations, and the
// AutoBridge rule. Lengths are CAD microns; integer steps truncate toward
// zero. Intermediate values are 64-bit so that absurd sizes from a damaged
// file cannot overflow; results are limited to the 32-bit fields.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/board/BoardLoadServices.h"
#include "engine/board/ComponentTypeLibrary.h"
#include "engine/board/plx/PLXBoardInfoSource.h"
#include "engine/board/plx/PlxAngles.h"

namespace
{

using Length = long long;

constexpr int kMinimumSearchSize = 700;
constexpr int kSearchPixelMargin = 120; // 6 pixels of 20 microns
constexpr double kScanPixelMicrons = 20.0;

std::int32_t ToField(Length value)
{
    return static_cast<std::int32_t>(std::clamp<Length>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

Length Truncate(double value)
{
    constexpr double limit = 9.0e18;
    if (!(value > -limit))
    {
        return static_cast<Length>(-limit);
    }
    return value < limit ? static_cast<Length>(value) : static_cast<Length>(limit);
}

Length Round(double value)
{
    return Truncate(value + 0.5);
}

bool IsCType(const std::string& type)
{
    return !type.empty() && type[0] == 'c';
}

Length Diagonal(Length a, Length b)
{
    return Truncate(std::sqrt(static_cast<double>(a) * a + static_cast<double>(b) * b));
}

// Bridging extras from the percentages of a rectangle above the body.
struct Extras
{
    Length x = 0;
    Length y = 0;
};

Extras BridgingExtras(Length w, Length h, Length sizeX, Length sizeY)
{
    Extras extras;
    if (w < 1 || h < 1)
    {
        return extras;
    }
    const Length px = sizeX * 100 / w - 100;
    const Length py = sizeY * 100 / h - 100;
    if (w > h)
    {
        const Length x = h * 125 / 100 - (px / 2) * w / 100;
        extras.x = x > 0 ? x : 0;
        extras.y = (125 - py / 2) > 0 ? h * (125 - py / 2) / 100 : 0;
    }
    else
    {
        extras.x = (125 - px / 2) > 0 ? w * (125 - px / 2) / 100 : 0;
        const Length y = w * 125 / 100 - (py / 2) * h / 100;
        extras.y = y > 0 ? y : 0;
    }
    return extras;
}

// The low and high edges of a rectangle along X or Y.
struct Span
{
    Length low = 0;
    Length high = 0;
};

// X edges of a rectangle `size` wide centred on x with a bridging extra: off
// right angles the extra widens both sides, at a right angle the right only.
Span XEdges(Length x, Length size, Length extra, bool rightAngle)
{
    if (rightAngle)
    {
        const Length low = x - size / 2;
        return {low, low + extra + size};
    }
    const Length low = x - extra - size / 2;
    return {low, low + 2 * extra + size};
}

// Y edges: the extra widens both sides.
Span YEdges(Length y, Length size, Length extra)
{
    const Length low = y - size / 2 - extra;
    return {low, low + 2 * extra + size};
}

// Widening of a search area's right edge, when the location asks for it.
void WidenRight(Span& edges, bool widen, double widening)
{
    if (widen)
    {
        edges.high = Truncate(static_cast<double>(edges.high) + widening);
    }
}

// The search area's X edges: widened on the right, and without the extra
// when wider than one scan can cover.
Span SearchXEdges(Length x, Length size, Length extra, bool rightAngle, bool widen, double widening,
                  Length limit)
{
    Span edges = XEdges(x, size, extra, rightAngle);
    WidenRight(edges, widen, widening);
    if (std::llabs(edges.high - edges.low) > limit)
    {
        edges = XEdges(x, size, 0, true);
        WidenRight(edges, widen, widening);
    }
    return edges;
}

// Search sizes from a type's SEARCH values, swapped at odd quadrants.
void SearchValues(ComponentTypeLibrary& library, bool odd, Length& sx, Length& sy)
{
    int search1 = 0;
    int search2 = 0;
    library.get_cur_dev_search_raw(search1, search2);
    sx = odd ? search2 : search1;
    sy = odd ? search1 : search2;
}

// Off right angles a rectangle takes its diagonal both ways.
void DiagonalOffRightAngles(bool rightAngle, Length& sizeX, Length& sizeY)
{
    if (!rightAngle)
    {
        sizeX = sizeY = Diagonal(sizeX, sizeY);
    }
}

// The minimum search size, then six pixels across and six scan lines down.
void AddSearchMargins(Length& sx, Length& sy, double sixScanLines)
{
    sx = std::max<Length>(sx, kMinimumSearchSize) + kSearchPixelMargin;
    sy = Truncate(static_cast<double>(std::max<Length>(sy, kMinimumSearchSize)) + sixScanLines);
}

// Off right angles both extras take the larger one.
void EqualExtrasOffRightAngles(bool rightAngle, std::int32_t& extraX, std::int32_t& extraY)
{
    if (!rightAngle)
    {
        extraX = extraY = std::max(extraX, extraY);
    }
}

// Writes a location's search rectangle, its bridging extras and the pad
// extra percentages.
void StoreSearchArea(Location& location, const Span& x, const Span& y, std::int32_t extraX,
                     std::int32_t extraY, std::int32_t padExtraPercentX,
                     std::int32_t padExtraPercentY)
{
    location.X1 = ToField(x.low);
    location.X2 = ToField(x.high);
    location.Y1 = ToField(y.low);
    location.Y2 = ToField(y.high);
    location.BridgingExtraX = extraX;
    location.BridgingExtraY = extraY;
    location.PadExtraPercentX = padExtraPercentX;
    location.PadExtraPercentY = padExtraPercentY;
}

} // namespace

// The working state of ComputeLocationAreas: the extended and search sizes
// and their bridging extras, step by step, then both rectangles.
class LocationAreas
{
public:
    LocationAreas(PLXBoardInfoSource& source, Location& location, bool isCType)
        : m_source(source), m_location(location), m_isCType(isCType), m_w(location.Width),
          m_h(location.Height), m_odd(IsOddQuadrant(location.Orientation)),
          m_rightAngle(IsRightAngle(location.Orientation)), m_scanField(source.ScanFieldMicrons())
    {
    }

    void Run()
    {
        ExtendedLengths();
        SearchSizes();
        BridgingExtrasWithLeads();
        DiagonalOffRightAngles(m_rightAngle, m_a, m_b);
        DiagonalOffRightAngles(m_rightAngle, m_sx, m_sy);
        AddSearchMargins(m_sx, m_sy, m_source.m_services.scan_lines_to_microns(6.0));
        Store();
    }

private:
    // A multiple of the body that one scan can cover: odd locations round
    // the multiple to whole bodies, even ones to tenths.
    void ExtendedLengths()
    {
        const Length across = m_odd ? m_h : m_w;
        const Length along = m_odd ? m_w : m_h;
        const double r = 0.9 * m_scanField / static_cast<double>(across);
        if (r >= 3.0)
        {
            m_a = 3 * across;
            m_b = 3 * along;
        }
        else if (m_odd)
        {
            m_a = Round(r) * across;
            m_b = Round(static_cast<double>(m_a) / across * along);
        }
        else
        {
            const Length n = Round(r * 10);
            m_a = Truncate(n / 10.0 * across);
            m_b = Round(static_cast<double>(m_a) / across * along);
        }
    }

    // A c type at an even location searches twice its body, at an odd one
    // nothing until the minimum applies.
    void SearchSizes()
    {
        if (!m_isCType)
        {
            SearchValues(m_source.m_library, m_odd, m_sx, m_sy);
        }
        else if (!m_odd)
        {
            m_sx = 2 * m_w;
            m_sy = 2 * m_h;
        }
    }

    // E1, E2 widen the extended area and E3, E4 the search area.
    void BridgingExtrasWithLeads()
    {
        if (m_isCType || !m_source.UseExtraImageDataForBridging)
        {
            return;
        }
        const Extras extended = BridgingExtras(m_w, m_h, m_a, m_b);
        const Extras search = BridgingExtras(m_w, m_h, m_sx, m_sy);
        m_e1 = ToField(extended.x);
        m_e2 = ToField(extended.y);
        m_e3 = ToField(search.x);
        m_e4 = ToField(search.y);
        const Location copy = m_location;
        m_source.AddBridgingLeadExtents(copy, m_e1, m_e2);
        m_source.AddBridgingLeadExtents(copy, m_e3, m_e4);
    }

    void Store()
    {
        const Length x = m_location.XPosition;
        const Length y = m_location.YPosition;
        const Length limit = Truncate(0.9 * m_scanField);
        EqualExtrasOffRightAngles(m_rightAngle, m_e1, m_e2);
        EqualExtrasOffRightAngles(m_rightAngle, m_e3, m_e4);

        Span extendedX = XEdges(x, m_a, m_e1, m_rightAngle);
        if (std::llabs(extendedX.high - extendedX.low) > limit)
        {
            extendedX = XEdges(x, m_a, 0, true);
        }
        const Span searchX = SearchXEdges(x, m_sx, m_e3, m_rightAngle, m_location.WidenSearchRight,
                                          m_source.RightWidening(), limit);
        const Span extendedY = YEdges(y, m_b, m_e2);
        const Span searchY = YEdges(y, m_sy, m_e4);

        m_location.ExtX1 = ToField(extendedX.low);
        m_location.ExtX2 = ToField(extendedX.high);
        m_location.ExtY1 = ToField(extendedY.low);
        m_location.ExtY2 = ToField(extendedY.high);
        StoreSearchArea(m_location, searchX, searchY, m_e3, m_e4, m_source.PadExtraPercentX,
                        m_source.PadExtraPercentY);
    }

    PLXBoardInfoSource& m_source;
    Location& m_location;
    const bool m_isCType;
    const Length m_w;
    const Length m_h;
    const bool m_odd;
    const bool m_rightAngle;
    const double m_scanField;
    Length m_a = 0; // extended length along X
    Length m_b = 0; // extended length along Y
    Length m_sx = 0;
    Length m_sy = 0;
    std::int32_t m_e1 = 0, m_e2 = 0, m_e3 = 0, m_e4 = 0;
};

double PLXBoardInfoSource::ScanFieldMicrons()
{
    const int pixels =
        m_services.frame_store_width_pixels() - ScanWidthReductionRight - ScanWidthReductionLeft;
    return kScanPixelMicrons * pixels;
}

double PLXBoardInfoSource::RightWidening()
{
    return m_services.pixels_to_microns_x(100) * 0.01 * 8;
}

bool PLXBoardInfoSource::AddBridgingLeadExtents(const Location& location, std::int32_t& extraX,
                                                std::int32_t& extraY)
{
    ComponentTypeLibrary::GeneralParameters p{};
    m_library.get_cur_dev_alocation_general_raw(p);
    ComponentTypeLibrary::CamData camdata{};
    m_library.get_cur_dev_camdata(camdata);
    if (IsCType(location.DeviceType) || camdata[1] <= 0)
    {
        return true;
    }
    // p[0] is parameter 123 ... p[7] parameter 130.
    const Length a = Round(p[0] / 2 + p[2]);
    const Length b = Round(p[5] / 2 + p[7]);
    const Length c = Round(std::fabs(p[6]) + p[4] / 2);
    const Length d = Round(std::fabs(p[3]) + p[1] / 2);
    auto add = [](std::int32_t& extra, Length term)
    {
        if (term > 0)
        {
            extra = ToField(extra + term);
        }
    };
    const bool oddQuarter = location.Orientation % 90 == 0 && (location.Orientation / 90) % 2 != 0;
    if (oddQuarter)
    {
        add(extraX, b);
        add(extraY, a);
        add(extraX, d);
        add(extraY, c);
    }
    else
    {
        add(extraX, a);
        add(extraY, b);
        add(extraX, c);
        add(extraY, d);
    }
    return true;
}

void PLXBoardInfoSource::ComputeLocationAreas(Location& location, bool isCType)
{
    LocationAreas(*this, location, isCType).Run();
}

bool PLXBoardInfoSource::ComputeSearchAreas(std::deque<Location>& locations,
                                            const std::string& typeName, int mode)
{
    if (locations.empty() || IsCType(locations.front().DeviceType) || (mode != 0 && mode != 1))
    {
        return true;
    }
    const double widening = RightWidening();
    const Length limit = Truncate(0.9 * ScanFieldMicrons());
    const double sixScanLines = m_services.scan_lines_to_microns(6.0);
    for (Location& location : locations)
    {
        if (mode == 0 && location.DeviceType != typeName)
        {
            continue;
        }
        const bool odd = IsOddQuadrant(location.Orientation);
        const bool rightAngle = IsRightAngle(location.Orientation);

        Length sx = 0;
        Length sy = 0;
        if (!IsCType(location.DeviceType))
        {
            m_library.set_cur_dev_type(location.DeviceType);
            SearchValues(m_library, odd, sx, sy);
        }
        std::int32_t e1 = 0;
        std::int32_t e2 = 0;
        if (UseExtraImageDataForBridging)
        {
            const Extras extras = BridgingExtras(location.Width, location.Height, sx, sy);
            e1 = ToField(extras.x);
            e2 = ToField(extras.y);
            const Location copy = location;
            AddBridgingLeadExtents(copy, e1, e2);
        }
        DiagonalOffRightAngles(rightAngle, sx, sy);
        AddSearchMargins(sx, sy, sixScanLines);
        EqualExtrasOffRightAngles(rightAngle, e1, e2);

        const Span searchX = SearchXEdges(location.XPosition, sx, e1, rightAngle,
                                          location.WidenSearchRight, widening, limit);
        const Span searchY = YEdges(location.YPosition, sy, e2);
        StoreSearchArea(location, searchX, searchY, e1, e2, PadExtraPercentX, PadExtraPercentY);
    }
    return true;
}

bool PLXBoardInfoSource::IsAutoBridgeLocation(Location location)
{
    if (!AutoBridgeActive || IsCType(location.DeviceType))
    {
        return true;
    }
    ComponentTypeLibrary::CamData camdata{};
    m_library.get_cur_dev_camdata(camdata);
    int bodyX = 0;
    int bodyY = 0;
    m_library.get_dev_type_body(location.DeviceType, bodyX, bodyY);
    if (camdata[1] != 0)
    {
        return true;
    }
    const double longSide = std::max(bodyX, bodyY);
    const double shortSide = std::min(bodyX, bodyY);
    // A type without a body size gets no AutoBridge mode.
    if (shortSide > 0)
    {
        if (longSide / shortSide >= MinLongSideToShortSideRatio && longSide <= MaxLongSideMicrons)
        {
            camdata[1] = 4;
        }
        else if (bodyX == bodyY && bodyX <= MaxBGASizeMicrons)
        {
            camdata[1] = 3;
        }
    }
    m_library.set_cur_dev_camdata(camdata);
    return true;
}
