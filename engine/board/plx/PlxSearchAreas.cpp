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

} // namespace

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
    const Length w = location.Width;
    const Length h = location.Height;
    const Length x = location.XPosition;
    const Length y = location.YPosition;
    const bool odd = IsOddQuadrant(location.Orientation);
    const bool rightAngle = IsRightAngle(location.Orientation);
    const double scanField = ScanFieldMicrons();

    // 1. Extended lengths: a multiple of the body that one scan can cover.
    Length a = 0;
    Length b = 0;
    if (odd)
    {
        const double r = 0.9 * scanField / static_cast<double>(h);
        if (r >= 3.0)
        {
            a = 3 * h;
            b = 3 * w;
        }
        else
        {
            a = Round(r) * h;
            b = Round(static_cast<double>(a) / h * w);
        }
    }
    else
    {
        const double r = 0.9 * scanField / static_cast<double>(w);
        if (r >= 3.0)
        {
            a = 3 * w;
            b = 3 * h;
        }
        else
        {
            const Length n = Round(r * 10);
            a = Truncate(n / 10.0 * w);
            b = Round(static_cast<double>(a) / w * h);
        }
    }

    // 2. Search sizes.
    Length sx = 0;
    Length sy = 0;
    if (!isCType)
    {
        int search1 = 0;
        int search2 = 0;
        m_library.get_cur_dev_search_raw(search1, search2);
        sx = odd ? search2 : search1;
        sy = odd ? search1 : search2;
    }
    else if (!odd)
    {
        sx = 2 * w;
        sy = 2 * h;
    }

    // 3. Bridging extras: E1, E2 for the extended area, E3, E4 for the search area.
    std::int32_t e1 = 0, e2 = 0, e3 = 0, e4 = 0;
    if (!isCType && UseExtraImageDataForBridging)
    {
        const Extras extended = BridgingExtras(w, h, a, b);
        const Extras search = BridgingExtras(w, h, sx, sy);
        e1 = ToField(extended.x);
        e2 = ToField(extended.y);
        e3 = ToField(search.x);
        e4 = ToField(search.y);
        const Location copy = location;
        AddBridgingLeadExtents(copy, e1, e2);
        AddBridgingLeadExtents(copy, e3, e4);
    }

    // 4. Off right angles both sides take the diagonal.
    if (!rightAngle)
    {
        a = b = Diagonal(a, b);
        sx = sy = Diagonal(sx, sy);
    }

    // 5. Minimum search size and the fixed margins.
    sx = std::max<Length>(sx, kMinimumSearchSize) + kSearchPixelMargin;
    sy = Truncate(static_cast<double>(std::max<Length>(sy, kMinimumSearchSize)) +
                  m_services.scan_lines_to_microns(6.0));

    // 6. X edges.
    const double widening = RightWidening();
    Length extX1 = 0, extX2 = 0, x1 = 0, x2 = 0;
    if (!rightAngle)
    {
        e1 = e2 = std::max(e1, e2);
        e3 = e4 = std::max(e3, e4);
        extX1 = x - e1 - a / 2;
        extX2 = extX1 + 2 * static_cast<Length>(e1) + a;
        x1 = x - e3 - sx / 2;
        x2 = x1 + 2 * static_cast<Length>(e3) + sx;
    }
    else
    {
        extX1 = x - a / 2;
        extX2 = extX1 + e1 + a;
        x1 = x - sx / 2;
        x2 = x1 + e3 + sx;
    }
    if (location.WidenSearchRight)
    {
        x2 = Truncate(static_cast<double>(x2) + widening);
    }

    // 7. Nothing wider than one scan can cover.
    const Length limit = Truncate(0.9 * scanField);
    if (std::llabs(extX2 - extX1) > limit)
    {
        extX1 = x - a / 2;
        extX2 = extX1 + a;
    }
    if (std::llabs(x2 - x1) > limit)
    {
        x1 = x - sx / 2;
        x2 = x1 + sx;
        if (location.WidenSearchRight)
        {
            x2 = Truncate(static_cast<double>(x2) + widening);
        }
    }

    // 8. Y edges.
    const Length extY1 = y - b / 2 - e2;
    const Length extY2 = extY1 + 2 * static_cast<Length>(e2) + b;
    const Length y1 = y - sy / 2 - e4;
    const Length y2 = y1 + 2 * static_cast<Length>(e4) + sy;

    location.ExtX1 = ToField(extX1);
    location.ExtX2 = ToField(extX2);
    location.ExtY1 = ToField(extY1);
    location.ExtY2 = ToField(extY2);
    location.X1 = ToField(x1);
    location.X2 = ToField(x2);
    location.Y1 = ToField(y1);
    location.Y2 = ToField(y2);
    location.BridgingExtraX = e3;
    location.BridgingExtraY = e4;
    location.PadExtraPercentX = PadExtraPercentX;
    location.PadExtraPercentY = PadExtraPercentY;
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
    for (Location& location : locations)
    {
        if (mode == 0 && location.DeviceType != typeName)
        {
            continue;
        }
        const Length w = location.Width;
        const Length h = location.Height;
        const Length x = location.XPosition;
        const Length y = location.YPosition;
        const bool odd = IsOddQuadrant(location.Orientation);
        const bool rightAngle = IsRightAngle(location.Orientation);

        Length sx = 0;
        Length sy = 0;
        if (!IsCType(location.DeviceType))
        {
            m_library.set_cur_dev_type(location.DeviceType);
            int search1 = 0;
            int search2 = 0;
            m_library.get_cur_dev_search_raw(search1, search2);
            sx = odd ? search2 : search1;
            sy = odd ? search1 : search2;
        }
        std::int32_t e1 = 0;
        std::int32_t e2 = 0;
        if (UseExtraImageDataForBridging)
        {
            const Extras extras = BridgingExtras(w, h, sx, sy);
            e1 = ToField(extras.x);
            e2 = ToField(extras.y);
            const Location copy = location;
            AddBridgingLeadExtents(copy, e1, e2);
        }
        if (!rightAngle)
        {
            sx = sy = Diagonal(sx, sy);
        }
        sx = std::max<Length>(sx, kMinimumSearchSize) + kSearchPixelMargin;
        sy = Truncate(static_cast<double>(std::max<Length>(sy, kMinimumSearchSize)) +
                      m_services.scan_lines_to_microns(6.0));

        Length x1 = 0;
        Length x2 = 0;
        if (!rightAngle)
        {
            e1 = e2 = std::max(e1, e2);
            x1 = x - sx / 2 - e1;
            x2 = x1 + 2 * static_cast<Length>(e1) + sx;
        }
        else
        {
            x1 = x - sx / 2;
            x2 = x1 + sx + e1;
        }
        if (location.WidenSearchRight)
        {
            x2 = Truncate(static_cast<double>(x2) + widening);
        }
        if (std::llabs(x2 - x1) > limit)
        {
            x1 = x - sx / 2;
            x2 = x1 + sx;
            if (location.WidenSearchRight)
            {
                x2 = Truncate(static_cast<double>(x2) + widening);
            }
        }
        const Length y1 = y - sy / 2 - e2;
        location.X1 = ToField(x1);
        location.X2 = ToField(x2);
        location.Y1 = ToField(y1);
        location.Y2 = ToField(y1 + 2 * static_cast<Length>(e2) + sy);
        location.BridgingExtraX = e1;
        location.BridgingExtraY = e2;
        location.PadExtraPercentX = PadExtraPercentX;
        location.PadExtraPercentY = PadExtraPercentY;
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
