#pragma once
// The older code's console as the board code uses it: key waits, yes/no
// questions and name prompts. In the engine the console is mute: a key wait
// goes to the engine console's key read (which returns at once), a question
// answers yes and a prompt yields an empty line.

#include "engine/frame/links/LinkSlot.h"

#include <string>

struct OlderConsole
{
    virtual ~OlderConsole() = default;
    virtual void WaitKey();
    virtual bool AskYesNo(const std::string& /*question*/) { return true; }
    virtual std::string PromptLine(const std::string& /*prompt*/) { return {}; }
};

OlderConsole& older_console();
LinkInstallation<OlderConsole> install_older_console(OlderConsole& console);
