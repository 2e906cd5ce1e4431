#pragma once
// The operator console's lines, collected for a test through the engine's
// message list box window.

#include "engine/frame/log/Console.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace object_tests
{

class ConsoleLines : public MessageListSink
{
public:
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool, int) override
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(text);
    }
    // The lines holding `text`.
    int Count(const std::string& text) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [&](const std::string& line)
                                              { return line.find(text) != std::string::npos; }));
    }
    bool Holds(const std::string& text) const { return Count(text) > 0; }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace object_tests
