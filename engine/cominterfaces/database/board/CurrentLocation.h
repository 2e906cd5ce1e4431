#pragma once
// What the database object keeps between calls: the current location's name
// and working type (the type last tried on it, else its assigned one), and
// the record of the last single inspection or trial. Shared requests run on
// several threads at once: every access holds the state's lock.

#include "engine/cominterfaces/InterfaceServices.h"

#include <array>
#include <cstdint>
#include <mutex>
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

// The database object's own: one per object, behind its lock.
class LocationState
{
public:
    explicit LocationState(const InspectionUnitAccess& units) : units_(units) {}

    CurrentLocation Current() const;
    // The loaded board's location of that name becomes current with its
    // assigned type as the working type; false (nothing changed) for a name
    // the board does not have.
    bool MakeCurrent(const std::string& name);
    // The older run's current row becomes the current location.
    bool MakeOlderRowCurrent();
    // The working type changes; the name stays.
    void SetWorkingType(const std::string& type);

    std::optional<SingleInspection> LastInspection() const;
    void SetLastInspection(const SingleInspection& inspection);

private:
    const InspectionUnitAccess& units_;
    mutable std::mutex lock_;
    CurrentLocation current_;
    std::optional<SingleInspection> lastInspection_;
};

// The failed checks of the paste error bits, each ended by "." in the order
// they are judged; "OK." for none.
std::string FailedChecksText(int errorBits);
// The index of the location's record among the last board's results; -1
// when it has none.
int BoardResultIndex(const std::string& name);
// A results record read as the values and measurements a client is given.
SingleInspection InspectionFromRecord(const ResultRecord& record);

} // namespace kyv::cominterfaces
