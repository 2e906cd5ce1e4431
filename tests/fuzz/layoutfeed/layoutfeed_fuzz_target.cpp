// Feeds one input as a placement file to the board-layout feed: it may not
// crash or hang, every row it keeps comes from a line of at most 200
// characters, and a parent is listed once.

#include "engine/results/reports/LayoutFeed.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    LayoutBoardQueries queries;
    queries.typeSize = [](const std::string&, const std::string&, int angle) {
        return LayoutBoardQueries::Size{angle % 1000, 40};
    };
    queries.parentPlacement = [](const std::string& parent) {
        return LayoutBoardQueries::Placement{static_cast<int>(parent.size()), 0, 90};
    };
    std::size_t skipped = 0;
    const LayoutRows rows = ReadLayoutFeed(input, queries,
                                           [&](const std::string& line)
                                           {
                                               if (line.size() > 200)
                                                   std::abort();
                                               ++skipped;
                                           });
    std::set<std::string> parents;
    for (const LayoutComponent& parent : rows.parents)
        if (!parents.insert(parent.name).second || parent.name.size() > 200)
            std::abort();
    for (const LayoutComponent& component : rows.components)
        if (component.name.size() > 200)
            std::abort();
    return 0;
}
