#include "engine/console/TerminalConsoleInput.h"

#include "engine/frame/legacy/OlderRequestChecks.h"

#include <cctype>

TerminalConsoleInput::TerminalConsoleInput(int inputFd, std::FILE* output, bool echo)
    : keys_(inputFd), output_(output), echo_(echo)
{
    // A pending stop (or kill, which throws out of the older code) ends a
    // wait for the operator.
    keys_.SetWaitCheck([] { return check_stop_request() == 0; });
}

void TerminalConsoleInput::Show(const std::string& text)
{
    if (!output_ || text.empty())
        return;
    std::fputs(text.c_str(), output_);
    std::fflush(output_);
}

int TerminalConsoleInput::ReadKey()
{
    const int key = keys_.ReadKey(-1);
    return key >= 0 ? key : -1;
}

std::optional<std::string> TerminalConsoleInput::ReadLine(const std::string& prompt)
{
    Show(prompt);
    if (echo_)
        return kyv::terminal::ReadLine(keys_, [this](const std::string& text) { Show(text); });
    return kyv::terminal::ReadLine(keys_, {});
}

bool TerminalConsoleInput::AskYesNo(const std::string& question)
{
    Show(question);
    for (;;)
    {
        const int key = keys_.ReadKey(-1);
        // Stopped by the operator: no. An input that has ended answers as
        // the engine's console does: yes.
        if (key == kyv::terminal::KeyReader::kInterrupted)
            return false;
        if (key < 0)
            return true;
        const int letter = std::tolower(key < 128 ? key : 0);
        if (letter == 'y' || letter == 'n')
        {
            if (echo_)
                Show(std::string(1, static_cast<char>(key)) + "\n");
            else
                SkipRestOfLine();
            return letter == 'y';
        }
    }
}

void TerminalConsoleInput::SkipRestOfLine()
{
    for (int key = 0; key >= 0 && key != console_keys::kLineFeed;)
        key = keys_.ReadKey(0);
}
