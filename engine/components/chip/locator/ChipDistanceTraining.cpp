/*
 * Turns the training file's text into one expected joint distance per type name and serves it
 * under a mutex. Load parses the text into samples, adds names not yet listed to the type list,
 * computes a distance for every entry and then drops the samples. Lookups read just the type list,
 * so a type has no distance until a load has met it. Reset clears only the flag that makes Load
 * return early. Append touches the file alone, so a new line counts in lookups only after a later
 * load has read it.
 */
#include "engine/components/chip/locator/ChipDistanceTraining.h"

#include "engine/frame/log/Console.h"
#include "engine/frame/log/Logger.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace kyv::components
{

namespace
{

constexpr kyv::log::Logger kChipLog("inspection", LOG_LEVEL_GENERAL);

// A whole decimal number 0 .. kChipDistanceLimit and nothing else.
bool ParseDistance(std::string_view text, int& value)
{
    // Nine digits fit an int, so the value cannot overflow; a longer text is refused even when it
    // is mostly leading zeros.
    if (text.empty() || text.size() > 9)
        return false;
    // from_chars skips no blanks and takes no plus sign, and the end test refuses trailing
    // characters such as in "12a". A minus sign does parse, hence the test against 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 0 &&
           value <= kChipDistanceLimit;
}

} // namespace

std::vector<ChipDistanceEntry> ParseChipDistanceSamples(std::string_view text)
{
    std::vector<ChipDistanceEntry> samples;
    int lineNumber = 0;
    while (!text.empty())
    {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        const bool complete = newline != std::string_view::npos;
        // The text moves on before any of the skips below, so each pass uses up a line and the
        // loop ends. The line stays valid because it is a view into the caller's buffer.
        text.remove_prefix(complete ? newline + 1 : text.size());
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        // A cut number could still parse, as 12 left over from 123, so the line is dropped without
        // looking at its fields.
        if (!complete)
        {
            // Every line is written with its line end: one without was cut
            // short.
            kChipLog.Line("GetBlobDistancesFromFile",
                          "Distanceplot.txt line %d has no line end: skipped", lineNumber);
            break;
        }
        const std::size_t tab = line.find('\t');
        int distance = 0;
        if (tab == std::string_view::npos || line.find('\t', tab + 1) != std::string_view::npos ||
            !ParseDistance(line.substr(tab + 1), distance))
        {
            kChipLog.Line("GetBlobDistancesFromFile",
                          "Distanceplot.txt line %d is not a name, a tab and a distance "
                          "0 .. %d: skipped",
                          lineNumber, kChipDistanceLimit);
            continue;
        }
        std::string_view name = line.substr(0, tab);
        if (name.size() > kChipDistanceNameLength)
        {
            kChipLog.Line("GetBlobDistancesFromFile",
                          "Distanceplot.txt line %d: name of %zu characters cut to %zu", lineNumber,
                          name.size(), kChipDistanceNameLength);
            name = name.substr(0, kChipDistanceNameLength);
        }
        samples.push_back({distance, std::string(name)});
    }
    return samples;
}

int CalculateBestDistance(const std::vector<ChipDistanceEntry>& samples, std::string_view type)
{
    kChipLog.Entering("CChipComponent::CalculateBestDistance",
                      "Begining Best Difference Calculation");
    std::vector<int> distances;
    // This start lies above the largest accepted distance, so the first sample replaces it. With
    // no sample the middle of the range is (20000 + 0) / 2 = 10000.
    int minimum = 20000;
    int maximum = 0;
    for (const ChipDistanceEntry& s : samples)
        if (s.name == type)
        {
            distances.push_back(s.distance);
            minimum = std::min(minimum, s.distance);
            maximum = std::max(maximum, s.distance);
        }
    int best = 0;
    // With few samples only the extremes count: 40, 44 and 60 give 50, not their mean 48.
    if (distances.size() < 20)
        best = (minimum + maximum) / 2;
    else
    {
        // One bin per distance (the reader holds them to 0 .. 19999),
        // smoothed with the weights 1, 2, 3, 2, 1 about each bin.
        const int bins = maximum - minimum + 1;
        std::vector<int> counts(static_cast<std::size_t>(bins), 0);
        for (const int d : distances)
            ++counts[static_cast<std::size_t>(d - minimum)];
        // Bins outside the range count as 0, so the weights may reach past both ends of the
        // histogram.
        const auto count = [&](int bin)
        { return bin >= 0 && bin < bins ? counts[static_cast<std::size_t>(bin)] : 0; };
        constexpr int kWeights[7] = {0, 1, 2, 3, 2, 1, 0};
        int most = 0;
        // The search starts at bin 1, so the smallest distance itself is not a candidate, and
        // samples all at one distance leave the result at 0.
        for (int bin = 1; bin < bins; ++bin)
        {
            int smoothed = 0;
            for (int k = -3; k <= 3; ++k)
                smoothed += kWeights[k + 3] * count(bin + k);
            // On a tie the lower bin stays. Ten samples at 40 and ten at 42 give 2*10 + 2*10 = 40
            // for 41 and 1*10 + 3*10 = 40 for 42, so the result is 41.
            if (smoothed > most)
            {
                most = smoothed;
                best = minimum + bin;
            }
        }
    }
    kChipLog.Exiting("CChipComponent::CalculateBestDistance",
                     "Finished Best Difference Calculation");
    return best;
}

std::filesystem::path ChipDistanceTraining::FilePath()
{
    return kyv::paths::ToNative(MakeRootedPath("Distanceplot.txt"));
}

void ChipDistanceTraining::Load(const std::filesystem::path& file)
{
    // The lock is held through the file read and the calculation, so a lookup from another thread
    // waits and cannot see entries whose distance is still 0.
    std::lock_guard lock(mutex_);
    if (read_)
        return;
    kChipLog.Entering("CChipComponent::GetBlobDistancesFromFile");
    std::ifstream in(file, std::ios::binary);
    std::string text(kChipDistanceFileLimit, '\0');
    if (in)
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the stream's fail state, and gcount then tells how much
    // arrived; a file that did not open gives 0 and an empty text.
    text.resize(in ? text.size()
                   : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    // The stream is still good only when the buffer was filled completely; peeking tells a file of
    // exactly that size from a longer one.
    if (in && in.peek() != std::char_traits<char>::eof())
        kChipLog.Line("CChipComponent::GetBlobDistancesFromFile",
                      "%s: only the first %zu bytes read", file.string().c_str(),
                      kChipDistanceFileLimit);
    samples_ = ParseChipDistanceSamples(text);
    typeDistances_.push_back({0, "Typelist"});
    for (const ChipDistanceEntry& s : samples_)
        if (std::none_of(typeDistances_.begin(), typeDistances_.end(),
                         [&](const ChipDistanceEntry& e) { return e.name == s.name; }))
            typeDistances_.push_back({0, s.name});
    kChipLog.Exiting("CChipComponent::GetBlobDistancesFromFile");
    // Entries kept from an earlier load are computed again too; a name without samples in the file
    // now gets 10000.
    for (ChipDistanceEntry& e : typeDistances_)
        e.distance = CalculateBestDistance(samples_, e.name);
    samples_.clear();
    ConsolePrintf("Distance Data received From Training File\n");
    read_ = true;
}

void ChipDistanceTraining::Reset()
{
    std::lock_guard lock(mutex_);
    // The type list stays, so lookups go on giving the previous distances until the next load.
    read_ = false;
}

int ChipDistanceTraining::ExpectedDistance(std::string_view type) const
{
    std::lock_guard lock(mutex_);
    for (const ChipDistanceEntry& e : typeDistances_)
        if (e.name == type)
            return e.distance;
    return 0;
}

void ChipDistanceTraining::Append(const std::filesystem::path& file, std::string_view type,
                                  int distance)
{
    const std::string line = std::string(type) + "\t" + std::to_string(distance) + "\n";
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    bool written = false;
    if (fd >= 0)
    {
        // Only a call interrupted before it wrote anything is repeated. A short write is not
        // continued, since a second write could land behind another writer's line; it is logged as
        // not written.
        ssize_t n = 0;
        do
            n = ::write(fd, line.data(), line.size());
        while (n < 0 && errno == EINTR);
        written = n == static_cast<ssize_t>(line.size());
        ::close(fd);
    }
    if (!written)
        kChipLog.Line("CChipComponent::LocateChip", "%s: training line not written",
                      file.string().c_str());
}

std::vector<ChipDistanceEntry> ChipDistanceTraining::TypeDistances() const
{
    // The caller gets a copy made under the lock and can walk through it without holding the
    // mutex.
    std::lock_guard lock(mutex_);
    return typeDistances_;
}

bool ChipDistanceTraining::Read() const
{
    std::lock_guard lock(mutex_);
    return read_;
}

ChipDistanceTraining& chip_distance_training()
{
    static ChipDistanceTraining training;
    return training;
}

} // namespace kyv::components

void load_chip_distance_training()
{
    using kyv::components::ChipDistanceTraining;
    kyv::components::chip_distance_training().Load(ChipDistanceTraining::FilePath());
}

void reset_chip_distance_training()
{
    kyv::components::chip_distance_training().Reset();
}
