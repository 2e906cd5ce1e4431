#pragma once
// Collects the operator console lines printed while it lives.

#include "engine/frame/log/Console.h"

#include <memory>
#include <string>
#include <vector>

namespace kyv::testing
{

class ConsoleCapture
{
public:
    ConsoleCapture() : m_sink(std::make_shared<Sink>())
    {
        SetMessageListBox(std::make_shared<CMessageListBox>(m_sink, 1000));
    }
    ~ConsoleCapture() { SetMessageListBox(nullptr); }

    const std::vector<std::string>& Lines() const { return m_sink->lines; }

private:
    struct Sink : MessageListSink
    {
        int LineCount() override { return static_cast<int>(lines.size()); }
        void AppendLine(const std::string& text, bool removeFirst, int) override
        {
            if (removeFirst && !lines.empty())
                lines.erase(lines.begin());
            lines.push_back(text);
        }
        std::vector<std::string> lines;
    };
    std::shared_ptr<Sink> m_sink;
};

} // namespace kyv::testing
