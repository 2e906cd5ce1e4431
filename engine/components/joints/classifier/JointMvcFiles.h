#pragma once
// The joint classifier's files under data/Mv/mvc_<board>/: the good-sample
// file mvc_<type>_g.txt (mask line, weight line, one sample per line), the
// bad-data file mvc_<type>_b.txt and the model file mmvc_<type>.mvc. Board
// and type names come from the board program and the type library: a name
// that is not a safe single path part gives no path (logged) and the file
// is skipped.

#include "engine/components/joints/classifier/JointMvcData.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A file is read up to this many bytes (a full model file needs under 1 MiB).
inline constexpr std::size_t kJointMvcFileLimit = 4u << 20;

std::optional<std::filesystem::path> joint_mvc_folder(std::string_view board);
std::optional<std::filesystem::path> joint_mvc_good_file(std::string_view board,
                                                         std::string_view type);
std::optional<std::filesystem::path> joint_mvc_bad_file(std::string_view board,
                                                        std::string_view type);
std::optional<std::filesystem::path> joint_mvc_model_file(std::string_view board,
                                                          std::string_view type);
// The current board's (get_board_name) files of a type.
std::optional<std::filesystem::path> current_good_file(std::string_view type);
std::optional<std::filesystem::path> current_bad_file(std::string_view type);
std::optional<std::filesystem::path> current_model_file(std::string_view type);
// Another file of the current board's folder: <prefix><type><suffix>
// ("mmvc_", type, "_temp.txt").
std::optional<std::filesystem::path>
current_joint_mvc_file(std::string_view prefix, std::string_view type, std::string_view suffix);
// A file of data/Mv itself: <prefix><type><suffix> ("mmvc_", type, "_t.txt").
std::optional<std::filesystem::path>
joint_mvc_shared_file(std::string_view prefix, std::string_view type, std::string_view suffix);

// The lines of a file (each cut to the line room); nothing when it cannot be
// opened. Reads at most kJointMvcFileLimit bytes (logged when cut).
std::optional<std::vector<std::string>> read_joint_mvc_lines(const std::filesystem::path& file);
// The lines of a text, each cut to the line room.
std::vector<std::string> split_joint_mvc_lines(std::string_view text);

// Samples of a good-sample file: its lines other than the mask, weight and
// false-fail ('M', 'W', 'f') lines; 0 without the file.
int count_joint_good_samples(const std::optional<std::filesystem::path>& file);
// Lines of a file; 0 without it.
int count_joint_file_lines(const std::optional<std::filesystem::path>& file);
// The integer on line `line` (from 1) of a file; 0 without it or the line.
int joint_file_line_value(const std::optional<std::filesystem::path>& file, int line);

// Parses a model file's lines into model (samples, statistics, scale and
// normalised matrix; from_file 1). False, model unusable, for a file that
// does not hold a whole model: more than 10 features or 2500 samples, fewer
// sample lines than its count, a line without its values, a real value
// beyond 1e9 or not finite.
bool parse_joint_mvc_model(std::span<const std::string> lines, JointMvcModel& model);
// scale[j] = (standard deviation of j, or 1 when it is 0) x sqrt(n), and the
// normalised matrix samples / scale (0 where the scale is 0); from_file 1.
void normalise_joint_mvc_model(JointMvcModel& model);
// The model file text of model.
std::string format_joint_mvc_model(const JointMvcModel& model);
// Writes the current board's model file of model.name, temp-then-rename.
bool write_joint_mvc_file(const JointMvcModel& model);

// Writes text to the named temporary file, flushes it to disk and renames it
// over target, so that target is at every moment the old or the new file
// whole. False (logged) when a step fails: the temporary file is removed
// and target left as it was.
bool replace_joint_mvc_file(const std::filesystem::path& temporary,
                            const std::filesystem::path& target, std::string_view text);
// The "%d " fields of values.
std::string joint_mvc_int_fields(std::span<const int> values);

// Appends one sample line ("%d " each) to the good-sample file, creating it
// (and its folder) with the mask line "M 1 1 ..." and the weight line
// "W 1.0 1.0 ..." of values.size() features when it is missing. False when
// it cannot be written.
bool append_joint_good_sample(const std::filesystem::path& file, std::span<const int> values);
