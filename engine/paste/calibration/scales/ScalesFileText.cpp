#include "engine/paste/calibration/scales/ScalesFileText.h"

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/paste/calibration/files/TextNumbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>

namespace
{

// True when every number of the text fits an int: the older readers of other
// modules read their records with "%d", which must not meet a larger value.
bool NumbersFitInt(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();)
    {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (!digit)
        {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        std::size_t start = i;
        if (start > 0 && text[start - 1] == '-')
            --start;
        int value = 0;
        if (std::from_chars(text.data() + start, text.data() + end, value).ec != std::errc())
            return false;
        i = end;
    }
    return true;
}

std::string_view From(std::string_view record, std::size_t position)
{
    return record.size() > position ? record.substr(position) : std::string_view{};
}

// The text of a record after its letter and blank, without its line end.
std::string KeptText(std::string_view record)
{
    std::string_view text = From(record, 2);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// The X and Y rule: a pair is taken when both values are nonzero; a pair
// whose integer quotient lies outside 7 to 69 microns a pixel is replaced by
// the fallback.
void TakeScalePair(ScalePair& pair, int unit, int pixel, ScalePair fallback)
{
    if (unit == 0 || pixel == 0)
        return;
    // In 64 bits: the quotient of INT_MIN by -1 does not fit an int.
    const std::int64_t quotient = static_cast<std::int64_t>(unit) / pixel;
    pair = quotient < 7 || quotient >= 70 ? fallback : ScalePair{unit, pixel};
}

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr ScalePair kXFallback{192400, 5200};
constexpr ScalePair kYFallback{125800, 3400};

std::string Format(const char* format, auto... values)
{
    char line[256];
    const int length = std::snprintf(line, sizeof line, format, values...);
    return length < 0 ? std::string() : std::string(line);
}

} // namespace

ScalesRecordInts ReadScalesRecordInts(std::string_view text)
{
    ScalesRecordInts read;
    for (int& value : read.values)
    {
        const std::optional<int> number = ReadTextNumber<int>(text);
        if (!number)
            break;
        value = *number;
        ++read.count;
    }
    return read;
}

std::vector<std::string_view> SplitScalesRecords(std::string_view text)
{
    std::vector<std::string_view> records;
    while (!text.empty() && records.size() < kScalesMaxRecords)
    {
        std::size_t length = std::min(text.size(), kScalesRecordChars);
        const std::size_t lineEnd = text.substr(0, length).find('\n');
        if (lineEnd != std::string_view::npos)
            length = lineEnd + 1;
        records.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return records;
}

ScalesHandOver ApplyScalesRecord(std::string_view record, ScalesFileValues& v)
{
    if (record.empty())
        return ScalesHandOver::None;
    const std::array<int, 5> n = ReadScalesRecordInts(From(record, 1)).values;
    ScalesKeptRecords& kept = v.kept;
    switch (record[0])
    {
    case 'x':
    case 'X':
        TakeScalePair(v.x, n[0], n[1], kXFallback);
        break;
    case 'y':
    case 'Y':
        TakeScalePair(v.y, n[0], n[1], kYFallback);
        break;
    case 'z':
        if (n[0] != 0 && n[1] != 0)
            v.z = {n[0], n[1]};
        break;
    case 'm':
        kept.fileOnlyM = {n[0], n[1]};
        break;
    case 'a':
        if (n[0] != 0)
            v.aspect = n[0];
        break;
    case 's':
    {
        std::string_view text = From(record, 2);
        const std::optional<double> angle = ReadTextNumber<double>(text);
        // A rotation in radians: a value beyond a full turn is no camera skew
        // and would not survive being written with six decimals in a record.
        if (angle && std::isfinite(*angle) && std::fabs(*angle) <= kFullTurn)
        {
            v.cameraSkewAngle = *angle;
            v.cameraSkewRead = true;
        }
        break;
    }
    case 'P':
        kept.fiducialAndResults = n;
        break;
    case 'n':
        kept.maximumViews = n[0];
        if (n[1] != 0)
            v.targetGreyMean = n[1];
        if (n[2] != 0)
            v.nThird = n[2];
        break;
    case 'B':
        if (n[0] != 0 && n[1] != 0)
            kept.viewBorder = {n[0], n[1]};
        break;
    case 'r':
        if (n[0] != 0 || n[1] != 0)
            kept.viewMargins = {n[0], n[1]};
        break;
    case 'w':
        if (n[0] >= 0)
            v.intensityWeight = n[0];
        break;
    case 'S':
    {
        std::array<int, 5> s = kept.paste2dSettings.value_or(std::array<int, 5>{});
        if (n[0] >= 0)
            s[0] = n[0];
        for (std::size_t i : {1u, 2u})
            if (n[i] > 0)
                s[i] = n[i];
        for (std::size_t i : {3u, 4u})
            if (n[i] >= 0)
                s[i] = n[i];
        kept.paste2dSettings = s;
        break;
    }
    case 'v':
        // The image and viewport sizes are the image code's; the file's
        // values are kept only to be written back while it gives none.
        kept.imageAndViewport = {n[0], n[1], n[2], n[3]};
        break;
    case 't':
        kept.snapSettings = KeptText(record);
        break;
    case 'E':
        kept.paste2dRecord = KeptText(record);
        break;
    case 'p':
        for (std::size_t i = 0; i < 3; ++i)
            if (n[i] != 0)
                v.pasteThresholds[i] = n[i];
        break;
    case 'A':
        return NumbersFitInt(record) ? ScalesHandOver::ARecord : ScalesHandOver::Unreadable;
    case 'q':
        return NumbersFitInt(record) ? ScalesHandOver::QRecord : ScalesHandOver::Unreadable;
    case 'c':
        return NumbersFitInt(record) ? ScalesHandOver::LineCorr : ScalesHandOver::Unreadable;
    case 'C':
        return NumbersFitInt(record) ? ScalesHandOver::Corr : ScalesHandOver::Unreadable;
    case 'b':
        return ScalesHandOver::Camera;
    default:
        break; // "#", "!" and unknown letters are not read
    }
    return ScalesHandOver::None;
}

std::string FormatScalesRecords(const ScalesFileValues& v, const std::string& dateTime,
                                const std::string& aRecord)
{
    const ScalesKeptRecords& kept = v.kept;
    std::string file = Format("#$%s\n", v.unitsMicrons ? "Microns" : "Thou");
    file += Format("!\n!       ZQX Scales Rev 1 %s\n!\n", dateTime.c_str());
    // Scales of a high-resolution automatic setting go into the short records
    // in tenths, as older readers of the short records expect.
    const int divisor = v.x.pixel > 13000 ? 10 : 1;
    file += Format("x %6d %6d\n", v.x.unit / divisor, v.x.pixel / divisor);
    file += Format("y %6d %6d\n", v.y.unit / divisor, v.y.pixel / divisor);
    file += Format("X %6d %6d\n", v.x.unit, v.x.pixel);
    file += Format("Y %6d %6d\n", v.y.unit, v.y.pixel);
    file += Format("z %d %d\n", v.z.unit, v.z.pixel);
    if (kept.fileOnlyM)
        file += Format("m %d %d\n", (*kept.fileOnlyM)[0], (*kept.fileOnlyM)[1]);
    file += Format("a %d \n", v.aspect);
    file += Format("s %f \n", v.cameraSkewAngle);
    if (const auto& p = kept.fiducialAndResults)
        file += Format("P %d %d %d %d %d\n", (*p)[0], (*p)[1], (*p)[2], (*p)[3], (*p)[4]);
    file +=
        Format("n %d %d %d\n", kept.maximumViews.value_or(kMaxViews), v.targetGreyMean, v.nThird);
    if (const auto& b = kept.viewBorder)
        file += Format("B %d %d\n", (*b)[0], (*b)[1]);
    if (const auto& r = kept.viewMargins)
        file += Format("r %d %d\n", (*r)[0], (*r)[1]);
    file += Format("w %d\n", v.intensityWeight);
    if (const auto& s = kept.paste2dSettings)
        file += Format("S %d %d %d %d %d\n", (*s)[0], (*s)[1], (*s)[2], (*s)[3], (*s)[4]);
    if (const auto& s = kept.imageAndViewport)
        file += Format("v %4d %4d  %4d %4d\n", (*s)[0], (*s)[1], (*s)[2], (*s)[3]);
    if (kept.snapSettings)
        file += "t " + *kept.snapSettings + "\n";
    if (kept.paste2dRecord)
        file += "E " + *kept.paste2dRecord + "\n";
    const auto& p = v.pasteThresholds;
    file += Format("p %3d %3d %3d\n", p[0], p[1], p[2]);
    return file + aRecord;
}
