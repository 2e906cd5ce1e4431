#pragma once
// Per-type presence statistics for training the presence limits (good and
// bad histograms of presence values in bins of 2, their cumulative profiles
// and the split between them), kept in cad/<board>.tyt, and the
// experimental multi-mode classifier that combines the colour, chip and
// presence measures.

#include <array>
#include <string>
#include <vector>

inline constexpr int kMaxTypeStats = 100;
inline constexpr int kPresenceBins = 200;
inline constexpr int kTypeStatsNameChars = 39;

struct TypePresenceStats
{
    std::string name;
    std::array<int, kPresenceBins> good{};
    std::array<int, kPresenceBins> bad{};
    std::array<int, kPresenceBins> goodProfile{};
    std::array<int, kPresenceBins> badProfile{};
    int split = 0;
    int overlap = 0;
    int goodCount = 0;
    int badCount = 0;
    int goodMean = 0, goodSigma = 0, badMean = 0, badSigma = 0;
    int goodFirst = 0, goodEnd = 0, badFirst = 0, badEnd = 0;
    int lastMode = 0;
};

struct MultiModeMeasure
{
    int value = 0;
    int weight = 0;
    int threshold = 0;
    int pass = 0;
};

struct TypeStatsState
{
    std::vector<TypePresenceStats> records;
    bool changed = false;
    std::string loadedPath;
    // Colour, chip classifier, presence statistics.
    std::array<MultiModeMeasure, 3> measures{};
    int settings = 0; // bit 0 logs, bit 1 decides; 0 or below: off
    int interval = 10;
    int lineCounter = 0;
    bool logOpened = false;
    std::string lastLine;
    std::string lastPlopvName;
};

TypeStatsState& type_stats();
// A presence value's bin: value / 2, within 0..199.
int presence_bin(int presence);
void plopv(int presence, const std::string& name, const std::string& type);
int find_or_add_type_stats(const std::string& type);
void compute_type_stats(TypePresenceStats& record);
int presence_margin(const TypePresenceStats& record, int bin);
void load_presence_measure(const MultiModeMeasure& measure, const std::string& name);
std::string type_thresholds_path();
std::string type_thresholds_text();
int read_type_thresholds_text(const std::string& text);
int save_type_thresholds();
int load_type_thresholds();
int multi_mode_classify(const std::string& name, const std::string& text, int* decision);
