/*
 * Writes a finished board report a second time with its measurements in absolute units. The
 * constructor takes over the header, footer and records, and the parameterless Write reads the
 * registry settings when it is called, not when the object is made. It passes them to the other
 * Write, which gets the path from AbsoluteReportName and the content from Text. Text converts the
 * values of each record through the three Absolute functions.
 */
#include "engine/results/reports/QueuedRepFile.h"

#include "engine/frame/log/LogWriter.h"
#include "engine/frame/registry/RegistryKey.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/results/legacy/LocationResults.h"
#include "engine/results/legacy/module/RecordFields.h"
#include "platform/paths/Files.h"
#include "platform/paths/Paths.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace kyv::results;
namespace col = OlderColumn;

namespace
{

// A mil is 25.4 microns, so these factors are 1/25.4 squared, cubed and plain: 645.16 square
// microns make 1 square mil, and 25.4 microns make 1 mil.
constexpr double kSquareMilsPerSquareMicron = 0.0015500031000062;
constexpr double kCubicMilsPerCubicMicron = 6.1023744094732284e-05;
constexpr double kMilsPerMicron = 0.03937007874015748;

struct AbsoluteSettings
{
    bool absolute = false;
    int type = 0;
};

AbsoluteSettings ReadAbsoluteSettings()
{
    AbsoluteSettings settings;
    CRegistryKey key;
    std::string value;
    // If the key cannot be opened, the defaults are returned and absolute units stay off.
    if (!key.Connect(HKEY_LOCAL_MACHINE) ||
        !key.Open(MakeRegistryKeyPath("KT-4\\InspectionReports").c_str(), KEY_READ))
        return settings;
    settings.absolute = key.ReadStringValue("AbsoluteMeasurements", value) && value == "1";
    if (settings.absolute && key.ReadStringValue("AbsoluteType", value))
    {
        const long type = std::strtol(value.c_str(), nullptr, 10);
        // Numbers other than 1 and 2 become 0, as does text strtol cannot read. Absolute units
        // then stay on, and the conversions give 0 for each value.
        settings.type = type == 1 || type == 2 ? static_cast<int>(type) : 0;
    }
    return settings;
}

bool IsRootedWindowsPath(const std::string& path)
{
    // A leading slash or backslash, or a colon as second character as in "C:", counts as rooted;
    // "rep\abs" does not.
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) ||
           (path.size() > 1 && path[1] == ':');
}

} // namespace

double AbsoluteArea(double squareMicrons, int type)
{
    if (type == 2)
        return squareMicrons * kSquareMilsPerSquareMicron;
    // Adding 0.5 before floor rounds to the nearest whole number, so 12.5 becomes 13.
    return type == 1 ? std::floor(squareMicrons + 0.5) : 0.0;
}

double AbsoluteVolume(double cubicMicrons, int type)
{
    if (type == 2)
        return cubicMicrons * kCubicMilsPerCubicMicron;
    return type == 1 ? std::floor(cubicMicrons + 0.5) : 0.0;
}

double AbsoluteLength(double microns, int type)
{
    if (type == 2)
        return microns * kMilsPerMicron;
    // Metric lengths pass through unrounded; the "%5.0f" in Text drops their decimals.
    return type == 1 ? microns : 0.0;
}

std::string AbsoluteReportName(const std::string& reportName)
{
    std::string name = reportName;
    // Slashes are unified first so that the search for the last backslash finds the folder end in
    // either style.
    for (char& c : name)
        if (c == '/')
            c = '\\';
    // The report prefix "zqx" is looked for in the file name only: the
    // installation folder may be called so too.
    const std::size_t separator = name.find_last_of('\\');
    const std::size_t fileStart = separator == std::string::npos ? 0 : separator + 1;
    std::size_t at = name.find("zqx", fileStart);
    if (at == std::string::npos)
        at = fileStart;
    // For "rep\zqx001.rep" the prefix is at 4, giving folder "rep\abs" and file "zqx001.rep". Text
    // before the prefix within the file name joins the folder: "rep\b1zqx001.rep" goes to
    // "rep\b1abs\zqx001.rep".
    std::string folder = name.substr(0, at) + "abs";
    if (!IsRootedWindowsPath(folder))
        folder = MakeRootedPath(folder);
    return folder + "\\" + name.substr(at);
}

QueuedRepFile::QueuedRepFile(std::string reportName, std::string header, std::string footer,
                             std::vector<ResultRecord> records)
    : reportName_(std::move(reportName)), header_(std::move(header)), footer_(std::move(footer)),
      records_(std::move(records))
{
}

bool QueuedRepFile::Write() const
{
    const AbsoluteSettings settings = ReadAbsoluteSettings();
    return Write(settings.absolute, settings.type);
}

std::string QueuedRepFile::Text(bool absolute, int type) const
{
    std::string text = header_;
    for (const ResultRecord& r : records_)
    {
        const int flags = IntOf(r, col::Errors);
        // Failed records of types beginning with 'l' get no line; those without error flags are
        // still listed.
        if (TypeBeginsWith(r, 'l') && flags != 0)
            continue;
        int x = 0, y = 0;
        result_offsets_microns(r, x, y);
        double area = IntOf(r, col::Presence);
        double volume = IntOf(r, col::Volume);
        double height = IntOf(r, col::Height);
        double offsetX = x;
        double offsetY = y;
        if (absolute)
        {
            // Absolute area and volume come from the record's real values 0 and 1, not from the
            // integer columns read above. A record that lacks one counts it as 0.
            area = AbsoluteArea(r.RealCount() > 0 ? r.Real(0) : 0.0, type);
            volume = AbsoluteVolume(r.RealCount() > 1 ? r.Real(1) : 0.0, type);
            offsetX = AbsoluteLength(offsetX, type);
            offsetY = AbsoluteLength(offsetY, type);
            height = AbsoluteLength(height, type);
        }
        // The widths are minimums: a name longer than 8 characters is not cut but pushes the later
        // columns right. Flags are printed in hexadecimal, with the record's text directly after
        // them.
        text += FormatText("%-8s %-8s %-8s %5.0f %5.0f %5.0f %5.0f %5.0f %3x%s\n",
                           LocationName(r).c_str(), Feeder(r).c_str(), DeviceType(r).c_str(), area,
                           volume, offsetX, offsetY, height, static_cast<unsigned>(flags),
                           TextOf(r, 2).c_str());
    }
    return text + footer_;
}

bool QueuedRepFile::Write(bool absolute, int type) const
{
    // Without absolute units the file would be the report itself, written
    // over with fewer lines: nothing is written then.
    if (!absolute)
        return false;
    const std::filesystem::path native = kyv::paths::ToNative(AbsoluteReportName(reportName_));
    std::error_code error;
    // A folder that already exists is no error here. The return value comes from the file write
    // alone.
    std::filesystem::create_directories(native.parent_path(), error);
    return kyv::files::WriteFileAtomic(native, Text(absolute, type), error);
}
