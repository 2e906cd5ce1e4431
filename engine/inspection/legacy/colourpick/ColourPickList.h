#pragma once
// The colour pick list: box colours picked from named components, each kept
// with the device name and type it came from, and the naming of a box's
// colour by the nearest picked colours (lime, pink, blue, green, purple).
// The first 1000 entries form the main list; the next 1000 hold the picks
// of devices whose name begins with s. The list lives for the process in
// "colour/global_colour_list.txt"; the console editor loads, saves, prints
// and clears it. Board scan thread and console tools, one at a time.

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kColourPickMainEntries = 1000;
inline constexpr int kColourPickEntries = 2 * kColourPickMainEntries;
// Names and types hold 40 bytes with their end.
inline constexpr std::size_t kColourPickNameRoom = 39;
inline constexpr int kColourBoxLimit = 1280;
inline constexpr const char* kGlobalColourListFile = "colour/global_colour_list.txt";

enum ColourCode : int
{
    COLOUR_UNNAMED = 0,
    COLOUR_LIME = 1,
    COLOUR_PINK = 2,
    COLOUR_BLUE = 3,
    COLOUR_GREEN = 4,
    COLOUR_PURPLE = 5,
};

struct ColourPickEntry
{
    std::string name;
    std::string type;
    std::array<int, 6> values{}; // the file line's numbers; picking puts the blue mean second
    std::array<int, 3> sigmas{}; // red, green, blue
    int red = 0;
    int green = 0;
    int hue = 0;
    int saturation = 0;
    int lightness = 0;
};

struct ColourPickList
{
    ColourPickList() : entries(kColourPickEntries) {}
    std::vector<ColourPickEntry> entries;
    int count = 0;   // entries of the main list
    int sCount = 0;  // entries of the s list
    int changed = 0; // 1 by loading, counts picks and clears, 0 by saving
    // Picks since start, kept equal to count whenever the list is deleted
    // from, zeroed or loaded: it numbers the picked entries and bounds the
    // naming.
    int picked = 0;
    int maxDistance = 100;
    int mask = 7; // 7 "RGB", 248 "HSI"
    int boxSize = 20;
};

ColourPickList& colour_pick_list();
// Back to the start-up list (tests).
void reset_colour_pick_list();

// Hue, saturation and lightness of red and green (count values each): equal
// values give hue 0, saturation 0, lightness the value; the hue is held to
// 10..255; saturation and lightness are not cut to eight bits.
void rg_to_hsl_arrays(const int* red, const int* green, int* hue, int* saturation, int* lightness,
                      int count);

// The colour code of a measured colour by the picked entries nearest to it
// (blue is not used). The nearest entry's name decides, unless the second
// and third nearest share a first letter the nearest lacks; fewer than three
// picks, or three different letters, leave it to the nearest. Prints the
// colour's name.
int nearest_colour_name(int red, int blue, int hue, int saturation, int lightness, int green);
// The colour code of a name: b blue, l lime, p pink, "silverlime" green,
// "silverpink" purple, else 0.
int colour_code_of_name(const std::string& name);

// The list file's entries ("c" lines: a word, name, type, up to six
// numbers; names and types cut to 39 characters), at most 1000; the lines
// refused or cut are logged.
std::vector<ColourPickEntry> read_colour_pick_lines(std::string_view text);
// The list file's text of the main list, saved at the given date and time.
std::string colour_pick_list_text(const ColourPickList& list, const std::string& when);

// The number of entries loaded; -1 when the file cannot be read.
int load_colour_pick_list(const std::string& path);
// 0; -1 for an empty list, -2 when the file cannot be written.
int save_colour_pick_list(const std::string& path);
void list_colour_pick_names();
void zero_colour_pick_list();
