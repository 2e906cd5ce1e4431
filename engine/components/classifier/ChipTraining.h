#pragma once
// The chip classifier's training collection: while a training mode runs,
// every feature vector handed to the classifier is recorded with running
// per-type sums; when the mode ends the samples are appended to
// data/Mv/good.txt or data/Mv/bad.txt, and after bad training the database is
// rebuilt from the two files. Recording runs on the scan thread, saving on a
// request thread: the tables have their own lock.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr int kRawChipRecords = 12000;
inline constexpr int kRawChipTypes = 512;

inline constexpr std::string_view kMvcGoodTrainingFile = "data/Mv/good.txt";
inline constexpr std::string_view kMvcBadTrainingFile = "data/Mv/bad.txt";

struct RawChipRecord
{
    std::array<std::int32_t, 20> values{};
    std::int32_t oldResult = 0;
    std::array<char, 50> name{};
    std::array<char, 80> type{};
    std::array<char, 130> pNo{};
};

struct RawTypeStats
{
    std::array<char, 40> name{};
    double count = 0;
    std::array<double, 20> sum{};
    std::array<double, 20> sumOfSquares{};
    std::array<double, 20> mean{};
    std::array<double, 20> sigma{};
};

// Makes the tables on first use and clears them; when they cannot be had,
// logs and switches the classifier setting off.
void ensure_chip_training_tables();
// Clears both tables (the counters stay).
void zero_chips_and_types();
// Records one training vector (20 values); dropped when 12000 are held.
void record_raw_chip_sample(const int* values, std::string_view component, std::string_view type,
                            int oldResult, int size);
// Index of a type met while training, -1 when absent.
int find_raw_chip_type(std::string_view type);
// Appends the recorded block to path, then resets both counters.
void write_chip_training_file(const std::filesystem::path& path);
// The header line of a training block: the column names of type's letter.
void write_training_header(std::string& out, std::string_view type);
// One sample line: type, component, p_no text, result and the type's
// feature count of values.
void write_chip_line(std::string& out, std::string_view type, std::string_view name,
                     std::string_view pNo, int oldResult, const std::int32_t* values);
void save_mvc_good_data();
void save_mvc_bad_data();
// Starts a fresh training set: both training files and the chip distance
// plot go.
void delete_mvc_training_data();
// Rebuilds the database when samples were written since the last rebuild or
// force is not 0.
void build_mvc_training_matrix(int force);

// What the tables hold (tests and the console summary).
int raw_chip_count();
int raw_chip_type_count();
RawTypeStats raw_chip_type_stats(int index);
// Bit 0 good samples written, bit 1 bad samples written since the last
// rebuild.
int mvc_training_written_flags();
