#pragma once
// Teaching a new odd (irregular) component type by placing measuring rulers
// on its image: each ruler takes its orientation from the strongest edge at
// its point and keeps its position in microns from the component centre.

#include <string>
#include <vector>

struct TaughtRuler
{
    int x = 0; // offsets from the component centre, microns (multiples of 100)
    int y = 0;
    int width = 0;
    int height = 0;
    int angle = 0; // 0, 90, 180 or 270
    std::string name;
};

inline constexpr int kMaxOddRulers = 32;

// Asks for the new type's name until no type of that name exists; empties
// the ruler list and notes the start position.
void odd_type_start();
// Adds a ruler at image point (px, py) for a component centred at (ccx,
// ccy) microns; 0, or -1 when the list is full.
int odd_ruler_add(int px, int py, int ccx, int ccy);
void odd_ruler_delete();
void odd_rulers_draw(int ccx, int ccy, int n, int measure);
void odd_ruler_measure(int x, int y, int width, int height, int ccx, int ccy, int measure,
                       const std::string& name, int angle);
// Creates and saves the new type with its rulers; the last ruler's add
// result, or -1.
int odd_type_save(int odd_data);
int ruler_orientation(int px, int py);
void strongest_edge(const int* profile, int n, int* magnitude, int* sign);

const std::vector<TaughtRuler>& odd_rulers();
const std::string& odd_type_name();
void odd_rulers_reset();
