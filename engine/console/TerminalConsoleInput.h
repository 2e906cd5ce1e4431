#pragma once
// The console input of the console program: keys and lines from its
// standard input. On a terminal the keys come one by one (raw mode) and a
// typed line is echoed; any other standard input (a script, a test's pipe)
// is read as it comes, never in raw mode. While it waits, a stop or kill
// request of the running tool ends the wait.

#include "engine/frame/log/ConsoleInput.h"
#include "platform/terminal/KeyReader.h"

#include <cstdio>

class TerminalConsoleInput : public ConsoleInput
{
public:
    // Reads from `inputFd`; prompts and echo go to `output`.
    TerminalConsoleInput(int inputFd, std::FILE* output, bool echo);

    bool HasKeySource() override { return !keys_.Ended(); }
    bool KeyWaiting() override { return keys_.KeyWaiting(); }
    int ReadKey() override;
    std::optional<std::string> ReadLine(const std::string& prompt) override;
    bool AskYesNo(const std::string& question) override;

private:
    void Show(const std::string& text);
    // A script's answer line: what follows the answer on it is not read.
    void SkipRestOfLine();

    kyv::terminal::KeyReader keys_;
    std::FILE* output_;
    bool echo_;
};
