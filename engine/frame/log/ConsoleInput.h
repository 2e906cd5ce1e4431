#pragma once
// Where the older code's console input comes from. In the engine nobody
// types: the installed default is the mute console (no key waiting, a key
// read gives no key, a typed line is empty so every prompt keeps its default,
// a yes/no question answers yes). The engineering console program installs
// one bound to its terminal or to its standard input; the engine program
// never does, so the engine behaves as it always has.
//
// Key codes are those of the older console (platform/terminal/KeyCodes.h).

#include "engine/frame/links/LinkSlot.h"
#include "platform/terminal/KeyCodes.h"

#include <optional>
#include <string>

namespace console_keys = kyv::terminal::keys;

struct ConsoleInput
{
    virtual ~ConsoleInput() = default;
    // False for the mute console and once the input has ended: a caller that
    // would wait for a key gives up at once.
    virtual bool HasKeySource() { return false; }
    // A key can be read without waiting.
    virtual bool KeyWaiting() { return false; }
    // The next key, waiting until one comes; -1 when none can come (no key
    // source, end of input) or the wait was cut short.
    virtual int ReadKey() { return -1; }
    // Writes the prompt and reads one line (without its line end); nothing at
    // end of input. The mute console answers an empty line.
    virtual std::optional<std::string> ReadLine(const std::string& /*prompt*/)
    {
        return std::string();
    }
    // Asks the question and reads a "y" or "n" answer; the mute console
    // answers yes.
    virtual bool AskYesNo(const std::string& /*question*/) { return true; }
};

ConsoleInput& console_input();
LinkInstallation<ConsoleInput> install_console_input(ConsoleInput& input);

// The older code's console key test and read: a waiting key's code, 0 when
// none is waiting (never waits).
int stub_returns_zero();
// The older code's console yes/no question (the question was printed
// before): 1 for yes, 0 for no.
int stub_returns_one();
