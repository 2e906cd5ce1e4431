#pragma once
// The 2-D component algorithms as a family of the algorithm registry: each
// algorithm under its name with the key that selects it, a device type's
// first letter ('a'-'z') or "pa" for the types beginning "pa". The dispatch
// runs the algorithm of a type's key; a key nobody registered has none (the
// dispatch fails the component with a logged error), and a type that does not
// begin with a lower-case letter takes "None". Built in:
//
// | algorithm            | key                      |
// | "Statistics"         | d                        |
// | "Presence"           | p (not "pa")             |
// | "Region statistics"  | u                        |
// | "Focus"              | y                        |
// | "None"               | g h i m n o, non-letters |
//
// The rest are registered by the engine program's links while they live (see
// docs/design/algorithms.md); the primary ones are listed on the bus.

#include "engine/algorithms/AlgorithmRegistry.h"
#include "engine/inspection/legacy/algorithms/AlgResults.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct AlgEntryCall
{
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int dsp = 0;
    int ori = 0;
    std::string name;
    std::string type;
};
using AlgEntry = std::function<int(const AlgEntryCall& call, AlgResults& results)>;

// What the 2-D family keeps per algorithm.
struct ComponentAlgorithm
{
    AlgEntry run;
};

using ComponentAlgorithmRegistry = kyv::algorithms::AlgorithmRegistry<ComponentAlgorithm>;

// Registers (or replaces) the algorithm of that name under its key. False,
// nothing changed, for an empty entry, an empty key or a key another
// algorithm has.
bool register_component_algorithm(kyv::algorithms::AlgorithmDescription description,
                                  const std::string& key, AlgEntry run);
// The same for an algorithm the clients do not list: its key letters are its
// key.
bool register_component_algorithm(const std::string& name, const std::string& key, AlgEntry run);
// Removes the algorithm of that name (a built-in one too).
void remove_component_algorithm(std::string_view name);

// The entry the dispatch runs for a device type; empty when its key has no
// algorithm.
AlgEntry component_algorithm_for_type(const std::string& type);
// The name of that algorithm; empty when none.
std::string component_algorithm_name_for_type(const std::string& type);
// Whether a device type has an algorithm (built-in or registered).
bool has_component_algorithm(const std::string& type);

// The descriptions of the algorithms registered now, in the order registered.
std::vector<kyv::algorithms::AlgorithmDescription> component_algorithm_descriptions();

namespace kyv::inspection
{

// The 2-D algorithms one owner registers for its life: each Add registers one
// (as register_component_algorithm does), and the destructor removes, by name,
// every algorithm added.
class HeldComponentAlgorithms
{
public:
    HeldComponentAlgorithms() = default;
    ~HeldComponentAlgorithms();
    HeldComponentAlgorithms(const HeldComponentAlgorithms&) = delete;
    HeldComponentAlgorithms& operator=(const HeldComponentAlgorithms&) = delete;

    void Add(kyv::algorithms::AlgorithmDescription description, const std::string& key,
             AlgEntry run);
    void Add(const std::string& name, const std::string& key, AlgEntry run);

private:
    std::vector<std::string> names_;
};

} // namespace kyv::inspection
