// "kyvconsole shell": the older shell's prompt. Each line is split into words
// and dispatched through the zode command table as the start-up's command
// file is; "exit", the end of the input, Ctrl-D or a stop request end it.

#include "engine/console/ConsoleTools.h"

#include "engine/frame/legacy/CommandShell.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/ZodeShell.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"

#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr const char* kShellPrompt = "zode> ";
constexpr int kShellWords = 11;

// Runs one typed line; false when it asks the shell to end.
bool RunShellLine(std::string line)
{
    std::vector<char> text(line.begin(), line.end());
    text.push_back('\0');
    char zode[] = "zode";
    char* words[kShellWords + 2] = {zode};
    const int split = split_command_arguments(text.data(), words + 1, kShellWords);
    if (split <= 0 || words[1][0] == '#')
        return true;
    if (std::string(words[1]) == "exit")
        return false;
    zode_command(split + 1, words);
    // The commands' own output need not end its line.
    ConsolePuts("");
    return true;
}

} // namespace

int run_console_shell(int /*count*/, char** /*arguments*/)
{
    for (;;)
    {
        if (check_stop_request() != 0)
            return 1;
        const std::optional<std::string> line = console_input().ReadLine(kShellPrompt);
        if (!line)
            return 0;
        if (!RunShellLine(*line))
            return 0;
    }
}
