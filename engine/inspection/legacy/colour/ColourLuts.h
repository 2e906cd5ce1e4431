#pragma once
// The colour presence and absence tables of the older inspection: one slot
// per device type (or one-letter type group) over a quantised hue x
// saturation x lightness space, their maintenance from the component
// library, and the .pacl file that keeps them. The older inspection's thread
// measures with them while bus requests (type edits, the lighting record)
// maintain them: every function below holds the tables' lock.

#include <array>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int kMaxColourLuts = 256;
inline constexpr std::size_t kColourLutNameChars = 39; // a 40-byte name
inline constexpr int kColourLevels = 16;
inline constexpr int kNeutralColourScore = 101;

struct ColourLut
{
    std::string name; // empty: a deleted slot
    int hueLevels = kColourLevels;
    int satLevels = kColourLevels;
    int lightLevels = kColourLevels;
    int cells = 0;
    std::vector<int> presence;
    std::vector<int> absence;
};

// What the last hist_col measured.
struct ColourHistogramResult
{
    int presencePercent = 0;
    int absencePercent = 0;
    int meanHue = 0;
    int meanSaturation = 0;
    int meanLightness = 0;
    int score = 0;
};

struct ColourLutState
{
    std::vector<ColourLut> slots; // at most kMaxColourLuts, in slot order
    int changes = 0;
    int trainingMode = 0; // 1 presence, 2 absence, 3 inspect and auto-train
    int lastSlot = -1;
    std::array<int, 4> lastBox{};
    bool hold = false;
    ColourHistogramResult last;
    std::vector<int> work; // cells of automatic training
    int workCount = 0;     // NP of the last mode with bit 2
    std::string loadedBoard;
    int marginalCases = 0;
    int useColour = 0; // the colour measure enters the classification
};

// The tables' lock for a caller that reads the state directly.
std::unique_lock<std::recursive_mutex> lock_colour_luts();

ColourLutState& colour_luts();

// The cell of a pixel in the slot.
int colour_cell(const ColourLut& lut, int hue, int saturation, int lightness);
// The saturation levels a new slot of that name gets.
int colour_sat_levels_for(const std::string& name);

int find_colour_lut(const std::string& name);
// The new slot's index; -1 when all slots are in use (logged: no slot of
// another type is reused).
int create_colour_lut(const std::string& name, int satLevels);
// The slot of a device type, created when missing; the last slot while the
// hold flag is set; -1 when a new one was needed and none is free.
int collut(const std::string& type);
void free_colour_luts();
int clear_colour_luts();
int delete_colour_lut(const std::string& type);
int rename_colour_lut(const std::string& oldName, const std::string& newName);
int copy_colour_lut(const std::string& from, const std::string& to);
void set_colour_lut_hold(bool flag);
// Stores the colour training mode (mode & 3) the tables' check trains by;
// the component measures own the mode's changes and the saving on leaving
// mode 2.
void set_colour_tables_training_mode(int mode);
int colour_tables_training_mode();

// Histograms the box of the colour planes (vram, vram2, vram3) through the
// slot: the score, 101 when the slot has no tables.
int hist_col(int x1, int y1, int x2, int y2, int mode, int slot);
int colour_presence_check(int x1, int y1, int x2, int y2, const std::string& name,
                          const std::string& type);
int false_fail_last_colour_data();
// {score, |presence % - absence %|, 120, score > 119}; all but the 120 are 0
// while the colour measure is not used.
void get_colour_result_record(int record[4]);
// The score of the last histogram through the tables.
int last_colour_check_score();

// The .pacl file: cad/<board>.pacl, else colour/pa_col_luts.txt.
int save_colour_presence_tables(int mode);
int load_colour_presence_tables();
