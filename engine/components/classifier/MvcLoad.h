#pragma once
// Fills the chip classifier's database from the training files, computes
// each type's statistics and weights, thins out redundant good samples, and
// writes the per-board snapshot of the database (the quick files). The
// functions taking an MvcDatabase& run under the store's exclusive lock
// (their callers hold it); the others take it themselves.

#include "engine/components/classifier/MvcDatabase.h"

#include <cstdio>
#include <string>
#include <string_view>

inline constexpr std::string_view kMvcStatisticsFile = "data/Mv/type_sigmas.txt";
inline constexpr std::string_view kMvcLoadSummaryFile = "data/Mv/nice.txt";

// The per-board file names; an empty name means the board's names could not
// be made safely (the file is then skipped).
struct MvcQuickFileNames
{
    std::string goodQuick = "data/Mv/good_quick.txt";
    std::string badQuick = "data/Mv/bad_quick.txt";
    std::string falseFailLog = "data/Mv/false_fail.log";
    std::string manualForce = "data/Mv/manual_force.txt";
};

// 0 loaded, -1 no memory, -2 no good data, -3 no bad data.
int load_mvc_database(int rebuild);
// Derives the board's names (from the component database name with family
// training, else from cad/<view file>); 0.
int set_mvc_quick_file_names(int force);
MvcQuickFileNames mvc_quick_file_names();
// Empties the type table and the statistics and load summary files.
void clear_mvc_database(MvcDatabase& database);
// Reads one training file into the good or bad sample array and files its
// samples; the number of sample lines read. A missing file reads 0.
int read_mvc_training_file(MvcDatabase& database, std::string_view path, bool good);
// The same from an open file (the reader's whole work).
int read_mvc_training_lines(MvcDatabase& database, std::FILE* file, std::string_view path,
                            bool good);
int mvc_load_feature_count(std::string_view type);
// Cuts every type's good list to its first 100 and enters the rest again
// unless redundant; the number entered again.
int reload_mvc_good_samples(MvcDatabase& database);
// Means, sigmas, weights and masks of every type; rewrites the statistics
// file (and prints the type lines when print).
void compute_mvc_type_statistics(MvcDatabase& database, bool print);
// Rewrites the board's two quick files: the number of types, -1 when they
// cannot be written.
int save_mvc_quick_files(const MvcDatabase& database);
int save_mvc_quick_files();
// Writes '1' or '0' for bits 0 .. length-1 (terminated); the number of ones.
int mask_to_bit_string(int mask, char* buffer, int length);
// The mask whose bit i is set where character i of the text is '1' (the
// first kMvcVectorValues characters).
int bit_string_to_mask(std::string_view text);

// Which compact chip vector the chip code builds: 1 new, 0 old.
int get_mvc_new_feature_set();
void set_mvc_new_feature_set(int flag);
// The board name of the training data (the last "f" line read).
std::string mvc_training_board_name();
// Set by a load: the board's force file is read once after it.
bool mvc_manual_force_pending();
void set_mvc_manual_force_pending(bool pending);
