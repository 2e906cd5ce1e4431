#pragma once
// The OPTO22 module's two text files: the bit map "data/opto_new.cfg" (name,
// bit index 0-31, "i"nput or "o"utput, "l"ow or high active) and the
// flexible output mapping "data/flex_events.txt" (an output name and one
// operator per input bit of the output word), and the mapping itself.
//
// Both readers take at most the first 89 (map) or 189 (events) characters
// of a line. What does not fit the tables is refused with a log line naming
// it: a name of 24 or more characters in the map, an event name of 50 or
// more characters, more than 18 event lines, operators beyond input
// position 15 (the output word has 16 bits).

#include <array>
#include <string>
#include <vector>

struct IoEntry
{
    std::string name; // lower case; empty: no entry
    char kind = 0;    // 'i' or 'o'
    bool activeLow = false;
};

inline constexpr int kOptoBits = 32;
inline constexpr std::size_t kOptoNameLimit = 23;
inline constexpr int kFlexOutputLimit = 18;
inline constexpr std::size_t kFlexNameLimit = 49;
inline constexpr int kFlexInputs = 16;

using IoMap = std::array<IoEntry, kOptoBits>;

// Operator codes of a flexible output, per input position.
enum FlexOperator : int
{
    kFlexIgnore = 0,
    kFlexSet = 1,    // "="
    kFlexSetNot = 2, // "!"
    kFlexAnd = 3,    // "&"
    kFlexAndNot = 4, // "&!"
    kFlexOr = 5,     // "|"
    kFlexOrNot = 6,  // "|!"
    kFlexEnd = 8,
};

struct FlexOutput
{
    std::string name;
    std::vector<int> operators; // ended by kFlexEnd
};

struct FlexEvents
{
    std::vector<FlexOutput> outputs;
    int maxOperators = 0;
};

// Reads `path` into `map` (cleared first); 32, or -1 when the file cannot be
// opened. Each accepted line is logged ("Loading %-20s to %2d for %d") and,
// with `verbose`, shown on the console.
int read_io_map(const std::string& path, IoMap& map, bool verbose);
// Reads `path` into `events` (cleared first); the number of outputs, or -1
// without the file. With `print` the table is shown on the console.
int read_flex_file(const std::string& path, FlexEvents& events, bool print);
// The output word `word` through the flexible mapping: without outputs the
// line-input bits are dropped (word AND 0xfff0).
int map_output_word(const FlexEvents& events, int word);
