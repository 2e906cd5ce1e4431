#pragma once
// The tables of the unified light map (data/unified_light_map.txt), filled
// by the board inspection run's reader (InspectionRunLightingLink) and read
// here: per application its name, the range of its light lines and eight
// ring values, in a colour and a mono table; the light lines themselves in
// one table. Sub-mode n of an application is its light line first + n.

inline constexpr int kUnifiedApplications = 36;
inline constexpr int kUnifiedLightLines = 60;

struct ApplicationEntry
{
    char name[40] = {};
    int first = 0; // index of its first LightModeEntry
    int end = 0;   // index after its last; first = end = 0: no entries
    int ringValues[8] = {};
};

struct LightModeEntry
{
    char name[100] = {};
    int ringMask = 0;
    int segmentMask = 0;
    float level = 1.0f;
};

extern ApplicationEntry colour_application_table[kUnifiedApplications];
extern ApplicationEntry mono_application_table[kUnifiedApplications];
extern LightModeEntry light_mode_entries[kUnifiedLightLines];
// 0 until the reader has run; nothing clears it afterwards.
extern int unified_light_map_loaded;

// Empties the tables and clears the loaded flag.
void reset_unified_light_map();

// The light line of sub-mode `subMode` of `application` in the colour
// (colour != 0) or the mono table: its ring mask, and the segment mask and
// level into the outputs that are given. -1 (nothing set) when the
// application has no entries, or the sub-mode lies outside its entries
// (logged).
int find_light_mode_entry(int application, int subMode, int colour, int* ringMask, int* segmentMask,
                          double* level);
