#pragma once
// Alternative device types: a failing component is tried again with the
// alternatives of its primary type, in order, when its error matches the
// alternative's failure mode. Kept in data/alternative_types.dat, or in the
// type library's own .alt file.

#include <array>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int kMaxAltRecords = 256;
inline constexpr int kAltNamesPerRecord = 5;
inline constexpr int kAltNameChars = 21;

struct AltTypeRecord
{
    std::array<std::string, kAltNamesPerRecord> names; // 0 the primary
    int count = 1;
    int lightingFlag = 0;
    std::array<int, kAltNamesPerRecord> modes{7, 7, 7, 7, 7};
};

struct AlternativeTypesState
{
    std::vector<AltTypeRecord> records;
    bool changed = false;
    bool loadNeeded = true;
    int retries = 0;
    std::string fileName = "data/alternative_types.dat";
};

// Every reader and writer of the table holds this lock: the bus edits it
// while the inspection threads retry with it. The thread that holds it may
// take it again.
[[nodiscard]] std::unique_lock<std::recursive_mutex> lock_alternative_types();
AlternativeTypesState& alternative_types();
// The error mask a failure mode (clamped into 0..7) retries on.
int failure_mode_mask(int mode);
std::string get_alternative_types_file_name();
// The records read, or -1 when no file opens.
int load_alternative_types();
// Written (temp-then-rename) when forced or changed: the count, 0 or -1.
int save_alternative_types(int force);
// After try `tryNumber` failed with `error`: the try to retry with (its type
// into out), or -1.
int ga_type(const std::string& primary, std::string& out, int tryNumber, int error);
int tiat(const std::string& type);
int find_primary_alternative(const std::string& type);
int get_alternative_lighting_flag(const std::string& type);
// Marks the records any of whose types carries lighting flags (the type
// library's two lead flag words); true when any is marked.
bool mark_alternatives_with_lighting_flags();
// Blanks the type wherever it stands; the number removed (-1 when none).
int delete_alternative(const std::string& type);
// A type name as the table keeps it: up to its first blank or control
// character, at most kAltNameChars characters.
std::string cut_alternative_type_name(const std::string& name);
int close_alt_log();
// The text of the table as the file holds it.
std::string alternative_types_text();
// Parses a file's text into the table (the library check applied).
int read_alternative_types_text(const std::string& text);
