/*
 * Console reads go through one link slot, so the installed ConsoleInput serves both stub functions
 * here.
 */
#include "engine/frame/log/ConsoleInput.h"

namespace
{
constinit LinkSlot<ConsoleInput> consoleInputSlot;
} // namespace

ConsoleInput& console_input()
{
    return consoleInputSlot.Get();
}

LinkInstallation<ConsoleInput> install_console_input(ConsoleInput& input)
{
    return consoleInputSlot.Install(input);
}

int stub_returns_zero()
{
    ConsoleInput& input = console_input();
    // Testing first keeps ReadKey from waiting for a key; its -1 becomes 0 below.
    if (!input.KeyWaiting())
        return 0;
    const int key = input.ReadKey();
    return key < 0 ? 0 : key;
}

int stub_returns_one()
{
    return console_input().AskYesNo("") ? 1 : 0;
}
