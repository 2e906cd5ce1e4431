#pragma once
// The table of the component-entries benchmark: each case paints one fixed
// component into its own three planes, sets what the entry reads (geometry,
// row registers), and inspects it once per call. The main runs every case
// and a memcpy of its three planes (the floor: the least an inspection of
// the picture can cost) and prints the ratios. A case is added by a file of
// its own that registers it with a ComponentCaseRegistration; a file that
// registers its own pair of benchmarks adds its ratio line with a
// ComponentRatioRegistration.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ComponentPlanes
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> red, green, blue, graphics;

    // Sized planes, all filled with the grey.
    void Make(int w, int h, unsigned char grey)
    {
        width = w;
        height = h;
        const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
        red.assign(bytes, grey);
        green.assign(bytes, grey);
        blue.assign(bytes, grey);
        graphics.assign(bytes, 0);
    }
    // Makes them the engine's current image (and the display speed fast:
    // nothing is drawn).
    void Attach();
};

struct ComponentCase
{
    std::string name;  // benchmark names "Ours<name>" and "Memcpy<name>"
    std::string label; // the printed ratio's label
    std::function<void(ComponentPlanes&)> prepare; // paints and sets up, once
    std::function<void()> inspect;                 // one component inspected
};

std::vector<ComponentCase>& component_cases();

struct ComponentCaseRegistration
{
    explicit ComponentCaseRegistration(ComponentCase c)
    {
        component_cases().push_back(std::move(c));
    }
};

// One printed ratio of two benchmarks registered by their own file.
struct ComponentRatio
{
    std::string label;
    std::string ours;
    std::string peer;
};

std::vector<ComponentRatio>& component_ratios();

struct ComponentRatioRegistration
{
    explicit ComponentRatioRegistration(ComponentRatio r)
    {
        component_ratios().push_back(std::move(r));
    }
};
