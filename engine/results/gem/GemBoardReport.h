#pragma once
// The board results report to the SECS/GEM host: the board's counters, the
// listed result records as plain lists and SECS-II structures, the failed
// components by class and placement machine, and the run's totals. Built
// from plain facts (so it can be checked without a link) and sent by
// send_gem_board_results. Texts grow as needed: any number of failed
// components and any board size fit.

#include <array>
#include <string>
#include <vector>

struct GemReportRecord
{
    std::string name;      // the location's name
    std::string partType;  // its device type
    std::string placement; // placement machine and feeder, "PM1-F7"
    int counted = 0;
    int presence = 0;
    int xMicrons = 0;
    int yMicrons = 0;
    int skew = 0;
    int flags = 0;
};

struct GemBoardFacts
{
    std::string barcode;
    int badBoards = 0;
    int goodBoards = 0;
    int boardCount = 0;
    int passed = 0;
    int badFiducials = 0;
    int omitted = 0;
    // Up to 16 fiducials with up to three scores each.
    std::vector<std::array<double, 3>> fiducialScores;
    int conveyorLine = 0;
    // The most failed components listed (the older code's limit).
    int maxFailed = 30;
    std::vector<GemReportRecord> records;
};

struct GemBoardReport
{
    // Step by step, each text one message of kind 25613.
    std::vector<std::string> counters;
    std::vector<std::string> totals;
    std::vector<std::string> texts;
    int listed = 0;
    int failed = 0;
};

// At most this many records are listed.
inline constexpr int kGemMaximumListed = 3499;
// Bits of the defect flags that make a component failed for the host.
inline constexpr int kGemFailureBits = 0x140f;

// Adds the failed components listed to `cumulativeErrors`.
GemBoardReport build_gem_board_report(const GemBoardFacts& facts, long& cumulativeErrors);

// Sends a built report, message by message, ending with
// "ProcessingCompleted" (nothing while the link is down).
void send_gem_board_report(const GemBoardReport& report);

// Sends the report of the board just inspected while the link is up; the
// number of result records walked (0 with the link down).
int send_gem_board_results();
