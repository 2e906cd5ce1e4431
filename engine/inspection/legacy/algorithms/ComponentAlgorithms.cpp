/*
 * Keeps one process-wide table that maps a device type's key to the function that measures such a
 * component. The table is created with the built-in algorithms on first use, and other owners add
 * to it or remove from it later. Every access takes the table's mutex, and lookups hand out
 * copies, so no caller holds a pointer into the table after the lock is released.
 * HeldComponentAlgorithms ties registrations to an owner's lifetime by remembering their names.
 */
#include "engine/inspection/legacy/algorithms/ComponentAlgorithms.h"

#include "engine/inspection/legacy/algorithms/BoxAlgorithms.h"

#include <mutex>
#include <utility>

namespace
{

using kyv::algorithms::AlgorithmDescription;

// Used both to register the entry and to find it by name in Chosen, so the two must stay the same.
constexpr const char* kNoAlgorithm = "None";

AlgorithmDescription Described(const char* name, const char* keyLetters)
{
    AlgorithmDescription d;
    d.name = name;
    d.keyLetters = keyLetters;
    return d;
}

// Runs while the table is still being made and no other thread can reach it, so it needs no lock.
// Each lambda adapts the common call to the arguments its algorithm takes.
void RegisterBuiltIns(ComponentAlgorithmRegistry& registry)
{
    registry.Register(Described("Statistics", "d"), {"d"},
                      {[](const AlgEntryCall& c, AlgResults& r) {
                          return proc_box_stats(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.type, r);
                      }});
    registry.Register(Described("Presence", "p"), {"p"}, {[](const AlgEntryCall& c, AlgResults& r) {
                          return histogram_presence_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori,
                                                          c.name, c.type, r);
                      }});
    registry.Register(Described("Region statistics", "u"), {"u"},
                      {[](const AlgEntryCall& c, AlgResults& r)
                       { return region_stats_entry(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, r); }});
    registry.Register(Described("Focus", "y"), {"y"}, {[](const AlgEntryCall& c, AlgResults& r) {
                          return focus_of_box(c.x1, c.y1, c.x2, c.y2, c.dsp, c.ori, c.name, r);
                      }});
    // These letters are claimed on purpose: their types get an entry that runs, instead of
    // counting as types without an algorithm.
    registry.Register(Described(kNoAlgorithm, ""), {"g", "h", "i", "m", "n", "o"},
                      {[](const AlgEntryCall& c, AlgResults& r)
                       { return no_algorithm_entry(c.x1, c.y1, c.x2, c.y2, r); }});
}

struct GuardedRegistry
{
    std::mutex mutex;
    ComponentAlgorithmRegistry registry;
};

// Never destroyed: the engine program's links remove their algorithms when
// they go, which at the process's exit may be after this table's turn.
GuardedRegistry& Algorithms()
{
    // C++ runs this initialiser once even if several threads arrive together, so nobody sees a
    // table without its built-ins.
    static GuardedRegistry& table = []() -> GuardedRegistry&
    {
        auto* made = new GuardedRegistry;
        RegisterBuiltIns(made->registry);
        return *made;
    }();
    return table;
}

// The key a type is chosen by: "pa" for the paste types, else its first
// letter; a type that does not begin with a lower-case letter names none.
const ComponentAlgorithmRegistry::Registered* Chosen(const ComponentAlgorithmRegistry& registry,
                                                     const std::string& type)
{
    // Found by name, as no key stands for such types. The result is null if "None" has been
    // removed.
    if (type.empty() || type[0] < 'a' || type[0] > 'z')
        return registry.Find(kNoAlgorithm);
    // Must be tested before the single letter, or "pad" would be taken by "p". A type such as
    // "pin" goes on to "p".
    if (type.starts_with("pa"))
        return registry.WithPrefix("pa");
    return registry.WithPrefix(type.substr(0, 1));
}

} // namespace

// The check, the removal and the registration happen under one lock, so no other thread can take
// the key or look up the type in between.
bool register_component_algorithm(AlgorithmDescription description, const std::string& key,
                                  AlgEntry run)
{
    if (!run || key.empty())
        return false;
    GuardedRegistry& t = Algorithms();
    std::lock_guard lock(t.mutex);
    // Only a different algorithm holding the key blocks it; the same name may register again,
    // which is how an entry is replaced.
    const ComponentAlgorithmRegistry::Registered* holder = t.registry.WithPrefix(key);
    if (holder != nullptr && holder->description.name != description.name)
        return false;
    // The old entry goes first, with all its keys: registering "None" again under "g" alone would
    // leave "h" without an algorithm. The name is used here before the next line moves the
    // description away.
    t.registry.Remove(description.name);
    return t.registry.Register(std::move(description), {key}, {std::move(run)});
}

bool register_component_algorithm(const std::string& name, const std::string& key, AlgEntry run)
{
    AlgorithmDescription description;
    description.name = name;
    description.keyLetters = key;
    return register_component_algorithm(std::move(description), key, std::move(run));
}

void remove_component_algorithm(std::string_view name)
{
    GuardedRegistry& t = Algorithms();
    std::lock_guard lock(t.mutex);
    t.registry.Remove(name);
}

AlgEntry component_algorithm_for_type(const std::string& type)
{
    GuardedRegistry& t = Algorithms();
    std::lock_guard lock(t.mutex);
    const ComponentAlgorithmRegistry::Registered* found = Chosen(t.registry, type);
    // Returns a copy of the function, so the caller can run it without the lock and even after the
    // algorithm has been removed.
    return found != nullptr ? found->entry.run : AlgEntry{};
}

std::string component_algorithm_name_for_type(const std::string& type)
{
    GuardedRegistry& t = Algorithms();
    std::lock_guard lock(t.mutex);
    const ComponentAlgorithmRegistry::Registered* found = Chosen(t.registry, type);
    return found != nullptr ? found->description.name : std::string();
}

bool has_component_algorithm(const std::string& type)
{
    // Takes no lock itself: the lookup does, and std::mutex must not be locked twice by one
    // thread.
    return static_cast<bool>(component_algorithm_for_type(type));
}

std::vector<AlgorithmDescription> component_algorithm_descriptions()
{
    GuardedRegistry& t = Algorithms();
    std::lock_guard lock(t.mutex);
    std::vector<AlgorithmDescription> list;
    for (const ComponentAlgorithmRegistry::Registered& r : t.registry.All())
        list.push_back(r.description);
    return list;
}

namespace kyv::inspection
{

HeldComponentAlgorithms::~HeldComponentAlgorithms()
{
    // Removal goes by name alone, so it also takes away an entry that someone else has since
    // registered under the same name.
    for (const std::string& name : names_)
        remove_component_algorithm(name);
}

void HeldComponentAlgorithms::Add(AlgorithmDescription description, const std::string& key,
                                  AlgEntry run)
{
    // The name is copied before the description is moved from on the next line.
    names_.push_back(description.name);
    register_component_algorithm(std::move(description), key, std::move(run));
}

void HeldComponentAlgorithms::Add(const std::string& name, const std::string& key, AlgEntry run)
{
    names_.push_back(name);
    register_component_algorithm(name, key, std::move(run));
}

} // namespace kyv::inspection
