#pragma once
// The older code's passes over the board's location results: each location
// stored as it is measured, then at the board's end the measured records
// marked, the locations of bad panels left out of the count, and the pieces
// of split components combined into one result per component. The passes
// that change records do it in one locked pass of the store.

#include <array>
#include <optional>
#include <string>

// What the older component measurement hands to store_location_result: its
// values by position (presence, top, bottom and end offsets and skew at 0 to
// 4; a free-floating polarity box's value at 6; the further values at 9, 10,
// 11, 13, 16 and 21), and the rotation angle in degrees when it carries one.
struct ComponentMeasurement
{
    std::array<int, 22> values{};
    std::optional<double> rotationDegrees;
};

struct StoredLocation
{
    int errorFlags = 0;
    int view = 0;
    int row = 0;
    std::string name;
    std::string type;
    std::string partNumber;
    std::string feeder;
    int x = 0;
    int y = 0;
    int orientation = 0;
    std::string parent;
    bool setCurrent = false;
    int boxX = 0;
    int boxY = 0;
};

void store_location_result(const ComponentMeasurement& measurement, const StoredLocation& location);
// For records first .. min(committed, end) - 1: flag 0 := 0 and counted := 1
// when the area was measured, else flag 0 := 1 and counted := 0.
void mark_measured_results(int first, int end);
// The failure count after the locations of bad panels are left out.
int exclude_bad_panel_results();
