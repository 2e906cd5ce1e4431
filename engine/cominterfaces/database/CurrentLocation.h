#pragma once
// What the database object keeps between calls: the current location's name
// and working type (the type last tried on it, else its assigned one), and
// the record of the last single inspection or trial. Shared requests run on
// several threads at once: every access holds the state's lock.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class ResultRecord;

namespace kyv::cominterfaces
{

// The ComponentResults values 0 to 14 and, at 15, the inspection's error value.
constexpr std::size_t kSingleInspectionValues = 16;

struct SingleInspection
{
    std::string name, partNumber, type, shape, feeder;
    std::array<std::int32_t, kSingleInspectionValues> values{};
    // The measurements a client reads by name (area and volume in percent,
    // height and offsets in microns) and the failed checks' text.
    int area = 0, height = 0, volume = 0, xOffset = 0, yOffset = 0;
    std::string errorText;
};

struct CurrentLocation
{
    std::string name;
    std::string workingType;
};

CurrentLocation current_location();
void set_current_location(const CurrentLocation& location);
// The working type changes; the name stays.
void set_working_type(const std::string& type);

std::optional<SingleInspection> last_single_inspection();
void set_last_single_inspection(const SingleInspection& inspection);

// The failed checks of the paste error bits, each ended by "." in the order
// they are judged; "OK." for none.
std::string FailedChecksText(int errorBits);
// A results record read as the values and measurements a client is given.
SingleInspection InspectionFromRecord(const ResultRecord& record);

} // namespace kyv::cominterfaces
