#pragma once
// A console input that answers from a script: keys, typed lines and yes/no
// answers, each taken in order. Once the keys are used up the input says it
// has ended (no key source), unless it is told to keep waiting.

#include "engine/frame/log/ConsoleInput.h"

#include <deque>
#include <string>
#include <vector>

namespace kyv::testing
{

class ScriptedConsoleInput : public ConsoleInput
{
public:
    ScriptedConsoleInput() : installed_(install_console_input(*this)) {}

    // Keys of a text, one code per character.
    ScriptedConsoleInput& Type(const std::string& text)
    {
        for (unsigned char c : text)
            keys_.push_back(c);
        return *this;
    }
    ScriptedConsoleInput& Keys(const std::vector<int>& keys)
    {
        keys_.insert(keys_.end(), keys.begin(), keys.end());
        return *this;
    }
    ScriptedConsoleInput& Line(const std::string& line)
    {
        lines_.push_back(line);
        return *this;
    }
    ScriptedConsoleInput& Answer(bool yes)
    {
        answers_.push_back(yes);
        return *this;
    }
    // With no keys left the input still waits for more (a quiet terminal).
    void KeepWaiting() { keepWaiting_ = true; }

    const std::vector<std::string>& Prompts() const { return prompts_; }

    bool HasKeySource() override { return keepWaiting_ || !keys_.empty(); }
    bool KeyWaiting() override { return !keys_.empty(); }
    int ReadKey() override
    {
        if (keys_.empty())
            return -1;
        const int key = keys_.front();
        keys_.pop_front();
        return key;
    }
    std::optional<std::string> ReadLine(const std::string& prompt) override
    {
        prompts_.push_back(prompt);
        if (lines_.empty())
            return std::nullopt;
        std::string line = lines_.front();
        lines_.pop_front();
        return line;
    }
    bool AskYesNo(const std::string& question) override
    {
        prompts_.push_back(question);
        if (answers_.empty())
            return false;
        const bool yes = answers_.front();
        answers_.pop_front();
        return yes;
    }

private:
    std::deque<int> keys_;
    std::deque<std::string> lines_;
    std::deque<bool> answers_;
    std::vector<std::string> prompts_;
    bool keepWaiting_ = false;
    LinkInstallation<ConsoleInput> installed_;
};

} // namespace kyv::testing
