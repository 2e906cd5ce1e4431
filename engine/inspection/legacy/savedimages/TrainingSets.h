#pragma once
// Good and bad training sets of a component type (img_good/<type>,
// img_bad/<type>): their saved images inspected again, the presence
// statistics of both summarised, a presence threshold proposed from them
// and offered for the component library; and the walk over the types the
// list img_good/good_bad.txt names.

#include "engine/inspection/legacy/savedimages/RunStatistics.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

// The list names at most this many types; a further one is dropped (logged).
inline constexpr std::size_t kGoodBadMostTypes = 250;
inline constexpr const char* kGoodBadList = "img_good/good_bad.txt";

// The lines of the list that mean something: 'd' (a type), 'l' (a
// first-letter filter) and 'x' (the end), each with its word.
struct GoodBadListLine
{
    char letter = 0;
    std::string word;
};
std::vector<GoodBadListLine> read_good_bad_list(std::istream& in);

struct ThresholdProposal
{
    int proposed = 0;
    int gap = 0;
    int ratioHundredths = 0;
    // The bad and the good presences do not overlap.
    bool separated = false;
};
// The proposal from measure 0 of both sets; nothing without bad samples.
std::optional<ThresholdProposal> propose_threshold(const RunStatistics& statistics);

struct GoodBadState
{
    std::string type;
    bool colourTraining = false;
    int proposed = 0;
    int oldThreshold = 0;
    int gap = 0;
    int ratioHundredths = 0;
    int maxComponents = 500;
};
GoodBadState& good_bad_state();

// The presence threshold of a type in the component library (0 when absent).
int type_presence_threshold(const std::string& type);

int run_training_set(const std::string& setFolder, const std::string& type,
                     std::vector<int>* presence, int sign, int max);
int inspect_good_set(const std::string& type);
int inspect_bad_set(const std::string& type);
int good_bad_threshold_test(const std::string& type, int index, int max);
// bits: 1 adds the " - [OK] at" suffix to a separated proposal; file: the
// summary file (none: the console), opened with mode ("w" or "a").
void write_good_bad_summary(int bits, const char* file, const char* mode);
int select_good_bad_set();
int step_good_bad_set();
int good_bad_summary();
