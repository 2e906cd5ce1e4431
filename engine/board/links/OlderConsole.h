#pragma once
// The older code's console as the board code uses it: key waits, yes/no
// questions and name prompts. By default they go to the console input
// (ConsoleInput.h), which is mute in the engine: a key wait returns at once,
// a question answers yes and a prompt yields an empty line.

#include "engine/frame/links/LinkSlot.h"

#include <string>

struct OlderConsole
{
    virtual ~OlderConsole() = default;
    virtual void WaitKey();
    // The next key; -1 when no key can come (the mute console).
    virtual int ReadKey();
    virtual bool AskYesNo(const std::string& question);
    virtual std::string PromptLine(const std::string& prompt);
};

OlderConsole& older_console();
LinkInstallation<OlderConsole> install_older_console(OlderConsole& console);
