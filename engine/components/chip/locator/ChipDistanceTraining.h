#pragma once
// The chip joint-distance training: while the chip classifier trains, the
// chip locator records the distance between the two joints of every chip in
// Distanceplot.txt (installation folder; a line: type name, a tab, the
// distance in pixels); read back, it gives per type the expected distance
// that the feature finder pairs the joints by.
//
// The samples list and the type list are process-wide: the training-mode
// switch reads and clears them from a bus request's thread while the scan
// thread looks distances up, so they live behind one mutex.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kyv::components
{

struct ChipDistanceEntry
{
    int distance = 0;
    std::string name;
};

inline constexpr std::size_t kChipDistanceNameLength = 29;
inline constexpr int kChipDistanceLimit = 19999;
// The training file is read up to 16 MiB (about a million chips).
inline constexpr std::size_t kChipDistanceFileLimit = 16u << 20;

// The samples of a training file's text in file order. A name is read up to
// its tab and cut to 29 characters (logged); a line without a tab, with a
// further field, or whose distance is not a whole number 0 .. 19999 (below
// the best-distance search's starting minimum) is skipped and logged, as is
// a last line without its line end (cut short by a crash). Empty lines are
// passed over.
std::vector<ChipDistanceEntry> ParseChipDistanceSamples(std::string_view text);

// The best joint distance of a type from the samples: the middle of the
// range below 20 samples (10000 with none), else the peak of the smoothed
// distance histogram (0 when it has no centre bin).
int CalculateBestDistance(const std::vector<ChipDistanceEntry>& samples, std::string_view type);

class ChipDistanceTraining
{
public:
    // The training file's path.
    static std::filesystem::path FilePath();

    // Once until Reset: reads the file (a missing one gives no samples),
    // appends "Typelist" and every new type name to the type list, gives
    // each entry its best distance and empties the samples.
    void Load(const std::filesystem::path& file);
    void Reset();
    // The first type-list entry of that name gives the expected distance;
    // 0 when there is none.
    int ExpectedDistance(std::string_view type) const;
    // One line appended, written whole with one call so that a crash
    // leaves at most a cut last line (which the reader skips); a file that
    // cannot be opened loses the line, logged.
    static void Append(const std::filesystem::path& file, std::string_view type, int distance);

    std::vector<ChipDistanceEntry> TypeDistances() const;
    bool Read() const;

private:
    mutable std::mutex mutex_;
    std::vector<ChipDistanceEntry> samples_;
    std::vector<ChipDistanceEntry> typeDistances_;
    bool read_ = false;
};

// The engine's one.
ChipDistanceTraining& chip_distance_training();

} // namespace kyv::components

// The older names: read the training file once until reset; clear the read
// flag so that the next load reads it again.
void load_chip_distance_training();
void reset_chip_distance_training();
