/*
 * Looks up process widths by machine name in a table that is filled from machines.pws on the first
 * call and then kept for the process. ParseMachinesTable turns lines into entries without touching
 * the shared table, while the look-up and ForgetMachinesTable both work on it under
 * theMachinesMutex.
 */
#include "engine/results/charts/MachinesTable.h"

#include "engine/results/ResultsLog.h"
#include "engine/results/legacy/module/ResultFiles.h"

#include <charconv>
#include <mutex>
#include <optional>

namespace kyv::results
{

namespace
{

constexpr std::size_t kMachinesLineRoom = 256;
constexpr std::size_t kMachinesMostLines = 10000;
constexpr std::uintmax_t kMachinesMostBytes = 1u << 20;
constexpr std::size_t kMachineNumbers = 8;

std::mutex theMachinesMutex;
std::optional<std::vector<MachineProcessWidths>> theMachines;

// The numbers at the start of `words` from index `first` on, as the older
// reader took them: each whole word a decimal integer, the first that is
// not ending the list.
std::vector<int> LeadingNumbers(const std::vector<std::string>& words, std::size_t first)
{
    std::vector<int> numbers;
    for (std::size_t i = first; i < words.size() && numbers.size() < kMachineNumbers; ++i)
    {
        const std::string& word = words[i];
        // std::from_chars accepts a minus sign but no plus, so a leading plus is stepped over. A
        // lone "+" is left in place and fails to parse, which ends the list.
        const char* begin = word.data() + (word.size() > 1 && word.front() == '+' ? 1 : 0);
        int value = 0;
        const auto [end, error] = std::from_chars(begin, word.data() + word.size(), value);
        if (error != std::errc() || end == begin)
            break;
        numbers.push_back(value);
    }
    return numbers;
}

} // namespace

std::vector<MachineProcessWidths> ParseMachinesTable(const std::vector<std::string>& lines)
{
    std::vector<MachineProcessWidths> table;
    for (const std::string& line : lines)
    {
        // Only accepted entries count towards the limit, not skipped lines.
        if (table.size() >= kMostMachines)
            break;
        if (line.empty() || line.front() != 'm')
            continue;
        const std::vector<std::string> words = Words(line);
        if (words.size() < 2)
            continue;
        MachineProcessWidths entry;
        entry.name = words[1].substr(0, kMachineNameRoom);
        // Word 0 is the key word and word 1 the name. The words "m", "PM1" and "150" give widthX
        // 150 and leave widthY at its default of 200.
        const std::vector<int> numbers = LeadingNumbers(words, 2);
        if (numbers.size() >= 1)
            entry.widthX = numbers[0];
        if (numbers.size() >= 2)
            entry.widthY = numbers[1];
        table.push_back(std::move(entry));
    }
    return table;
}

void ForgetMachinesTable()
{
    std::lock_guard lock(theMachinesMutex);
    theMachines.reset();
}

} // namespace kyv::results

int get_machine_pws_values(const std::string& name, int& widthX, int& widthY)
{
    using namespace kyv::results;
    // Held while the file is read, so callers arriving together on first use wait and share one
    // read.
    std::lock_guard lock(theMachinesMutex);
    if (!theMachines)
    {
        const auto lines =
            ReadLines("machines.pws", kMachinesLineRoom, kMachinesMostLines, kMachinesMostBytes);
        // A file that cannot be read is remembered as an empty table. Later calls then answer -1
        // without trying the file again until ForgetMachinesTable is called.
        theMachines = lines ? ParseMachinesTable(*lines) : std::vector<MachineProcessWidths>();
        kResultsLog.Line("get_machine_pws_values", "Opening machines.pws: i = %d, FD = %x",
                         static_cast<int>(theMachines->size()), lines ? 1u : 0u);
    }
    // The first entry wins when a name occurs twice.
    for (std::size_t i = 0; i < theMachines->size(); ++i)
    {
        if ((*theMachines)[i].name == name)
        {
            widthX = (*theMachines)[i].widthX;
            widthY = (*theMachines)[i].widthY;
            return static_cast<int>(i);
        }
    }
    widthX = kUnknownProcessWidth;
    widthY = kUnknownProcessWidth;
    return -1;
}
