/*
 * Joins a fiducial part and its two nearest neighbours under the same parent into one new device
 * that covers all three. Seeds are tried in table order, and pending marks the parts still free,
 * so a part goes into one group at most and an earlier seed has first choice. The new devices are
 * appended to the placement table, and the returned count grows by the number of groups.
 */
#include "engine/board/legacy/cad/viewgen/PlacementScan.h"

#include "engine/board/legacy/program/ViewOffsets.h"
#include "engine/board/plx/PlacementTable.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/utilities/CheckedMath.h"
#include "engine/image/legacy/OlderUtilities.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{

dev& GroupDevice(int i)
{
    return thePlacementTable.devs[static_cast<std::size_t>(i)];
}

bool IsFiducialAreaName(const std::string& name)
{
    // Only the first underscore counts: u1_f2 is accepted, u1_2f and u1_a_f are not.
    const std::size_t underscore = name.find('_');
    return underscore != std::string::npos && underscore + 1 < name.size() &&
           name[underscore + 1] == 'f';
}

int CentreDistance(const dev& a, const dev& b)
{
    const auto apart = [](int p, int q)
    { return kyv::checked::ClampToInt(static_cast<long long>(p) - q); };
    return int_hypot(apart(a.x, b.x), apart(a.y, b.y));
}

} // namespace

int group_fiducial_parts(int count)
{
    PlacementTable& table = thePlacementTable;
    // Six tenths of the view height in whole units: a YV of 10000 gives 6000, and a part at
    // exactly 6000 is too far.
    const int reach = 6 * kyv::cad::usable_view_size().YV / 10;
    std::map<std::string, std::vector<int>> byParent;
    for (int i = 0; i < count; ++i)
    {
        GroupDevice(i).pending = 1;
        byParent[GroupDevice(i).parent].push_back(i);
    }
    int groups = 0;
    for (int i = 0; i < count; ++i)
    {
        dev& seed = GroupDevice(i);
        if (seed.pending == 0 || !IsFiducialAreaName(seed.name))
            continue;
        seed.pending = 0;
        std::vector<std::pair<int, int>> near; // (distance, index)
        for (int j : byParent[seed.parent])
        {
            const dev& other = GroupDevice(j);
            const int distance = CentreDistance(seed, other);
            if (j != i && other.pending != 0 && distance < reach)
                near.emplace_back(distance, j);
        }
        std::stable_sort(near.begin(), near.end());
        if (near.size() < 2)
        {
            log_printf("Failed to make a group for %s, %d parts", seed.name.c_str(),
                       static_cast<int>(near.size()));
            // Freed again, so that a later seed can still take this part as a member.
            seed.pending = 1;
            continue;
        }
        if (table.d_count >= table.plx_max_devices)
        {
            log_printf("group for %s left out: the device table is full", seed.name.c_str());
            seed.pending = 1;
            continue;
        }
        near.resize(2);
        // The far edge is the near edge plus the full size, so an odd size loses nothing to the
        // halving: x 1000 and dx 101 give 950 to 1051.
        long long x0 = seed.x - seed.dx / 2, x1 = x0 + seed.dx;
        long long y0 = seed.y - seed.dy / 2, y1 = y0 + seed.dy;
        log_printf("group Found for %8s containing %d parts, Ma= %d", seed.name.c_str(), 3, reach);
        for (const auto& [distance, j] : near)
        {
            dev& member = GroupDevice(j);
            member.pending = 0;
            x0 = std::min<long long>(x0, member.x - member.dx / 2);
            x1 = std::max<long long>(x1, member.x - member.dx / 2 + member.dx);
            y0 = std::min<long long>(y0, member.y - member.dy / 2);
            y1 = std::max<long long>(y1, member.y - member.dy / 2 + member.dy);
            log_printf("group  %12s: dist= %6d", member.name.c_str(), distance);
        }
        dev group;
        group.x = kyv::checked::ClampToInt((x0 + x1) / 2);
        group.y = kyv::checked::ClampToInt((y0 + y1) / 2);
        group.dx = kyv::checked::ClampToInt(x1 - x0 + 40);
        group.dy = kyv::checked::ClampToInt(y1 - y0 + 40);
        group.name = seed.name;
        GroupDevice(table.d_count++) = group;
        ++groups;
    }
    // Groups go in at d_count, so the result equals the new d_count only when count was the old
    // one.
    return count + groups;
}
