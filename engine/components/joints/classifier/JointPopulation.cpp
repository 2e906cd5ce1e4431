/*
 * Keeps a table of the joint types that matter to the classifier, with sample counts read from
 * their files. The rebuild reads the placement file, counts occurrences, appends new types and
 * then drops entries whose type has lost its flag. Used entries fill the front of the table
 * without gaps, and every slot repeats the entry count, so a change of the count must be copied to
 * all of them. The other functions find entries by name or index under the joint store's lock.
 */
#include "engine/components/joints/classifier/JointPopulation.h"

#include "engine/board/legacy/library/DeviceTypeAccessors.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/components/joints/classifier/JointMvcFiles.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <array>
#include <sstream>
#include <vector>

namespace
{

// The placement file's lines are read with room for this many characters.
constexpr std::size_t kPlacementLineRoom = 199;

// A type the library does not know gives false here, so pruning keeps its entry; only a type known
// to lack the bit is dropped.
bool KnownWithoutFlag(const std::string& type)
{
    const auto marked = joint_mvc_type_marked(type);
    return marked && !*marked;
}

} // namespace

std::optional<std::vector<std::string>> joint_mvc_placement_types()
{
    const char* plx = get_plx_file_name();
    // The name becomes part of a path, so one that fails the check is refused before a file is
    // opened.
    if (plx == nullptr || !kyv::paths::IsSafeName(plx))
        return std::nullopt;
    const auto lines =
        read_joint_mvc_lines(kyv::paths::ToNative(MakeRootedPath("cad\\" + std::string(plx))));
    if (!lines)
        return std::nullopt;
    std::vector<std::string> types;
    for (const std::string& whole : *lines)
    {
        // Text beyond the limit is not seen, so a type name that crosses it is cut short.
        const std::string line = whole.substr(0, kPlacementLineRoom);
        if (line.empty() || line[0] != 'd')
            continue;
        std::istringstream fields(line);
        std::string tag, x, y, component, type;
        // The type is the fifth field, and lines with fewer are skipped. "d 10 20 R5 s0603" yields
        // s0603; the fields before it are read only to step over them.
        if (!(fields >> tag >> x >> y >> component >> type))
            continue;
        if (joint_mvc_type_flagged(type))
            types.push_back(type);
    }
    return types;
}

namespace
{

// Reads the type's files afresh. model_count and occurrences keep their defaults, and the caller
// sets them where it needs others.
JointPopulationEntry CountedEntry(const std::string& type)
{
    JointPopulationEntry e;
    e.name = type;
    e.good_count = count_joint_good_samples(current_good_file(type));
    e.bad_count = count_joint_file_lines(current_bad_file(type));
    return e;
}

// Writes to unused slots as well, so it has to run again after slots have been replaced or
// blanked.
void StoreCount(JointMvcStore& s)
{
    for (int i = 0; i < kJointMvcSlots; ++i)
        s.population[static_cast<std::size_t>(i)].number_of_types = s.population_count;
}

// Appends an entry; false (logged) when the table is full.
bool Append(JointMvcStore& s, JointPopulationEntry entry)
{
    if (s.population_count >= kJointMvcSlots)
    {
        log_printf("joint MVC: population table full (%d types): type %s refused\n", kJointMvcSlots,
                   entry.name.c_str());
        return false;
    }
    // Fills the first free slot. The new entry brings its own number_of_types, so the count is
    // copied out afterwards.
    s.population[static_cast<std::size_t>(s.population_count++)] = std::move(entry);
    StoreCount(s);
    return true;
}

} // namespace

std::optional<bool> joint_mvc_type_marked(const std::string& type)
{
    std::array<int, 4> camdata{};
    // The library call takes a writable character pointer, so it gets a copy of the name. A
    // non-zero result is taken as an unknown type.
    std::string name = type;
    if (get_dev_type_camdata(name.data(), camdata.data()) != 0)
        return std::nullopt;
    return (camdata[0] & 0x80) != 0;
}

// The name is tested first, so the library is asked only about types beginning with 's'. An
// unknown type counts as not flagged.
bool joint_mvc_type_flagged(const std::string& type)
{
    return !type.empty() && type[0] == 's' && joint_mvc_type_marked(type).value_or(false);
}

void get_joint_mvc_population()
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    // Entries outlive a board, so the old occurrences must go before counting. If the placement
    // file cannot be read, they stay 0 and the entries remain.
    for (JointPopulationEntry& e : s.population)
        e.occurrences = 0;
    const auto types = joint_mvc_placement_types();
    if (!types)
        return;
    std::vector<bool> present(kJointMvcSlots, false);
    for (const std::string& type : *types)
    {
        bool found = false;
        // An entry already in the table keeps its sample counts; only its occurrences rise. A new
        // type listed three times is appended with 1 by its first line and reaches 3 here.
        for (int i = 0; i < s.population_count && !found; ++i)
        {
            JointPopulationEntry& e = s.population[static_cast<std::size_t>(i)];
            if (e.name != type)
                continue;
            ++e.occurrences;
            present[static_cast<std::size_t>(i)] = true;
            found = true;
        }
        if (found)
            continue;
        JointPopulationEntry e = CountedEntry(type);
        e.model_count = joint_file_line_value(current_model_file(type), 3);
        e.occurrences = 1;
        if (Append(s, std::move(e)))
            present[static_cast<std::size_t>(s.population_count - 1)] = true;
    }
    StoreCount(s);
    int presentCount = 0;
    for (int i = 0; i < s.population_count; ++i)
        presentCount += present[static_cast<std::size_t>(i)] ? 1 : 0;
    // Every type on this board has just been seen with its flag, so pruning is needed only if some
    // entry was not met.
    if (presentCount >= s.population_count)
        return;
    // Entries left from earlier boards whose type lost its flag go.
    int kept = 0;
    // Moves the kept entries forward in their order. With A, B, C and B unflagged, C moves to slot
    // 1 and kept ends at 2. An entry absent from this board stays unless its type is known to lack
    // the flag.
    for (int i = 0; i < s.population_count; ++i)
    {
        JointPopulationEntry& e = s.population[static_cast<std::size_t>(i)];
        if (KnownWithoutFlag(e.name))
            continue;
        if (kept != i)
            s.population[static_cast<std::size_t>(kept)] = e;
        ++kept;
    }
    // Clears the old copies behind the kept entries; the count is then written to the blank slots
    // too.
    for (int i = kept; i < s.population_count; ++i)
        s.population[static_cast<std::size_t>(i)] = JointPopulationEntry{};
    s.population_count = kept;
    StoreCount(s);
}

// Null outputs are skipped. Entries are appended only after a search by name has failed, which
// keeps names unique and the result at 0 or 1.
int get_population_data(const std::string& type, int* good, int* bad, int* model_count)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    log_printf(" joint MVC get_population_data number_of_type = %d \n", s.population_count);
    int matches = 0;
    for (int i = 0; i < s.population_count; ++i)
    {
        const JointPopulationEntry& e = s.population[static_cast<std::size_t>(i)];
        if (e.name != type)
            continue;
        log_printf(" joint MVC type recognised. good_num = %d \n", e.good_count);
        if (good != nullptr)
            *good = e.good_count;
        if (bad != nullptr)
            *bad = e.bad_count;
        if (model_count != nullptr)
            *model_count = e.model_count;
        ++matches;
    }
    return matches;
}

// Changes only the count in memory; a later recount from the files replaces it. A type without an
// entry is ignored.
void count_good_sample(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    for (int i = 0; i < s.population_count; ++i)
        if (s.population[static_cast<std::size_t>(i)].name == type)
            ++s.population[static_cast<std::size_t>(i)].good_count;
}

// An existing entry keeps its occurrences, while its model_count falls to 0.
void update_population_entry(const std::string& type)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    const JointPopulationEntry counted = CountedEntry(type);
    bool found = false;
    for (int i = 0; i < s.population_count; ++i)
    {
        JointPopulationEntry& e = s.population[static_cast<std::size_t>(i)];
        if (e.name != type)
            continue;
        e.good_count = counted.good_count;
        e.bad_count = counted.bad_count;
        e.model_count = 0;
        found = true;
    }
    if (!found)
        Append(s, counted);
}

int get_number_of_types()
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    return s.population_count;
}

// The copy stays valid after the lock is released. The table may shrink between asking for the
// count and reading an index, and such an index then gives an empty entry.
JointPopulationEntry get_population_entry(int index)
{
    JointMvcStore& s = joint_mvc_store();
    JointMvcLock lock(s.lock);
    if (index < 0 || index >= s.population_count)
        return {};
    return s.population[static_cast<std::size_t>(index)];
}
