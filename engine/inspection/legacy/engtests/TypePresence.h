#pragma once
// The type presence test: every component of one device type on the board
// is inspected in turn with all its alternative types, their presence
// values collected, summarised and drawn as histograms, and the components
// sorted into a good and a bad list that can then be stepped through.

#include <array>
#include <string>
#include <vector>

constexpr int kTypePresenceMaxOccurrences = 1000;
constexpr int kTypePresenceBins = 400;
constexpr std::size_t kTypePresenceTypeChars = 30;
constexpr int kTypePresenceMaxAlternatives = 8;

enum class PresenceList
{
    Good = 0,
    Bad = 1,
};

// Mean, sigma, minimum and maximum of one series of values.
struct PresenceStatistics
{
    int mean = 0, sigma = 0, minimum = 0, maximum = 0;
};

// The joints of the test in the joint applications (post-reflow, wave):
// each joint parameter's values over every joint analysed.
struct JointParameterSeries
{
    char letter = '-';
    int threshold = 0;
    std::vector<int> values;
    PresenceStatistics statistics;
    std::array<int, kTypePresenceBins> histogram{};
};

struct TypePresenceState
{
    std::string type;
    // Per occurrence, the presence value of each alternative type tried
    // (only the first in the joint case).
    std::vector<std::vector<int>> samples;
    // The board row of each occurrence, in the same order.
    std::vector<int> sampleRows;
    // One histogram per alternative type; each hit adds 10.
    std::vector<std::array<int, kTypePresenceBins>> histograms;
    std::vector<int> goodRows, badRows;
    // The next listed inspection locates the fiducials first.
    bool fiducialRequest = false;
    int threshold = 0;
    int alternatives = 0;
    int mean = 0, sigma = 0, minimum = 0, maximum = 0;
    // Joint applications: the parameters of the joints analysed, their
    // count, the shift that makes every presence and parameter value
    // non-negative in the histograms, and the presence histogram of the
    // shifted first presence values.
    std::vector<JointParameterSeries> jointParameters;
    int jointsAnalysed = 0;
    int offset = 0;
    std::array<int, kTypePresenceBins> jointPresenceHistogram{};
};

// A copy of the test's state (its samples, lists and statistics).
TypePresenceState type_presence_state();
void reset_type_presence();

// The number of occurrences inspected.
int inspect_type_presence(const std::string& type, int reset, int show);
int inspect_type_on_front_line(const std::string& type, int reset);
int inspect_type_on_back_line(const std::string& type, int reset);
// The next list index, or -1.
int inspect_next_good();
int inspect_next_bad();
int inspect_listed_row(PresenceList list, int index, int count);

// x, y: the current component box's centre less the viewport origin; fits:
// 1 when the box (grown for chips the chip classifier measures) is at most
// half the viewport each way.
void comp_box_fits_viewport_half(int* x, int* y, int* fits);
// The same for a given box, type letter and viewport.
void box_fits_viewport_half(int x1, int y1, int x2, int y2, char typeLetter, bool chipClassifier,
                            int originX, int originY, int viewportW, int viewportH, int* x, int* y,
                            int* fits);
