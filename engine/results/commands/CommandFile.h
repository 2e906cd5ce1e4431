#pragma once
// The command file: an outside program drops "log/zqx_command.txt" into the
// installation root and the machine watcher runs its lines between boards,
// at operator privilege 3. The file runs only when it is a regular file
// (not a link) of the engine's own user that neither group nor others may
// write; otherwise it is logged and moved aside unrun. File arguments must
// lie inside the installation root. Every line run is appended to
// "log/processed_commands.log" and the file ends as
// "log/last_zqx_command.txt".

#include "engine/results/commands/CommandLine.h"

#include <atomic>
#include <string>

// The machine watcher's poll: -1 while a board scan runs, -2 while a poll
// is processing, else the number of consecutive empty polls.
int poll_command_file();
// Runs the command file when there is one; whether a file was processed
// (run, or refused and moved aside).
bool read_command_file();
// Runs one line; its first character, 0 when skipped.
int run_command_line(const std::string& line);
// Switches the board program to `boardFile` unless it is the current board.
void switch_template(const std::string& boardFile);

// The poll's counters (the engine has one, behind poll_command_file).
class CommandFilePoller
{
public:
    static constexpr int kStartPeriod = 100;
    static constexpr int kPeriodAfterFile = 10;
    static constexpr int kEmptyPollsBeforeSlowing = 1000;

    int Poll();
    int Period() const { return period_; }

private:
    long long calls_ = 0;
    int period_ = kStartPeriod;
    int emptyPolls_ = 0;
    std::atomic<bool> busy_{false};
};
