#pragma once
// A registry of inspection algorithms by name: each entry is an algorithm's
// description (AlgorithmDescription.h), the device types it measures, and what
// its family needs to run it (`Entry`: for the paste measures the measure and
// whether the location is a calibration target; a family of 2-D component
// algorithms keeps its own entries). A location's algorithm is found by its
// device type's name: the entry with the longest type prefix the name begins
// with, else the entry registered without prefixes (the family's default).
// This replaces the switches over type prefixes; the bus's algorithm interface
// reads the descriptions.
//
// A family fills its registry when it builds it. The paste family's is then
// only read; the 2-D family's algorithms come and go with the engine program's
// links (and a test's stand-ins), so that family guards its registry with its
// own lock.

#include "engine/algorithms/AlgorithmDescription.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kyv::algorithms
{

template <class Entry> class AlgorithmRegistry
{
public:
    struct Registered
    {
        AlgorithmDescription description;
        // The device types measured: those whose name begins with one of
        // these (case as written); none: every type no other entry takes.
        std::vector<std::string> typePrefixes;
        Entry entry;
    };

    // Adds the algorithm. False (nothing added) for an empty name, a name
    // registered already, a prefix another entry has, or a second entry
    // without prefixes.
    bool Register(AlgorithmDescription description, std::vector<std::string> typePrefixes,
                  Entry entry)
    {
        if (description.name.empty() || Find(description.name) != nullptr)
            return false;
        for (const Registered& other : registered_)
        {
            if (typePrefixes.empty() && other.typePrefixes.empty())
                return false;
            for (const std::string& prefix : typePrefixes)
                for (const std::string& taken : other.typePrefixes)
                    if (prefix == taken)
                        return false;
        }
        for (const std::string& prefix : typePrefixes)
            if (prefix.empty())
                return false;
        registered_.push_back({std::move(description), std::move(typePrefixes), std::move(entry)});
        return true;
    }

    // Removes the algorithm of that name; false when none was registered.
    bool Remove(std::string_view name)
    {
        for (auto it = registered_.begin(); it != registered_.end(); ++it)
            if (it->description.name == name)
            {
                registered_.erase(it);
                return true;
            }
        return false;
    }

    // The algorithm registered with exactly that type prefix; none when no
    // entry has it.
    const Registered* WithPrefix(std::string_view prefix) const
    {
        for (const Registered& r : registered_)
            for (const std::string& taken : r.typePrefixes)
                if (taken == prefix)
                    return &r;
        return nullptr;
    }

    // The algorithm of that name (case as written); none when not registered.
    const Registered* Find(std::string_view name) const
    {
        for (const Registered& r : registered_)
            if (r.description.name == name)
                return &r;
        return nullptr;
    }

    // The algorithm that measures a device type (see above); none when no
    // entry takes it and the family has no default.
    const Registered* ForDeviceType(std::string_view type) const
    {
        const Registered* found = nullptr;
        const Registered* fallback = nullptr;
        std::size_t longest = 0;
        for (const Registered& r : registered_)
        {
            if (r.typePrefixes.empty())
                fallback = &r;
            for (const std::string& prefix : r.typePrefixes)
                if (prefix.size() > longest && type.starts_with(prefix))
                {
                    found = &r;
                    longest = prefix.size();
                }
        }
        return found != nullptr ? found : fallback;
    }

    // Every algorithm in the order registered.
    const std::vector<Registered>& All() const { return registered_; }

private:
    std::vector<Registered> registered_;
};

} // namespace kyv::algorithms
