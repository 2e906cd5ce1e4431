#pragma once
// The board-layout writer's feed: the rows of a placement (.plx) file that a
// board layout lists. Lines are read bounded (200 characters) and their
// numbers checked; a malformed line is skipped and reported.

#include <functional>
#include <istream>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct LayoutPoint
{
    int x = 0;
    int y = 0;
};

struct LayoutComponent
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct LayoutRows
{
    std::vector<LayoutPoint> fiducials;
    std::vector<LayoutPoint> panels;
    std::vector<LayoutComponent> components;
    // Parents of split components, unique by name, in order of first use.
    std::vector<LayoutComponent> parents;

    bool Empty() const
    {
        return fiducials.empty() && panels.empty() && components.empty() && parents.empty();
    }
    void AddParent(LayoutComponent parent);

private:
    std::set<std::string> parentNames_;
};

// What the feed asks of the board: a device type's size at an angle, and a
// parent's position and angle from the placement table.
struct LayoutBoardQueries
{
    struct Size
    {
        int width = 0;
        int height = 0;
    };
    struct Placement
    {
        int x = 0;
        int y = 0;
        int angle = 0;
    };
    std::function<Size(const std::string& type, const std::string& name, int angle)> typeSize;
    std::function<Placement(const std::string& parent)> parentPlacement;
};

// The rows of a placement file. `skipped` is told each malformed line.
LayoutRows ReadLayoutFeed(std::istream& input, const LayoutBoardQueries& board,
                          const std::function<void(const std::string&)>& skipped);
