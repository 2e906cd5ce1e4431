#pragma once
// Collects the operator console lines printed while it lives. Lines may come
// from a worker thread while the test reads them, so the reader gets a copy
// taken under the sink's own lock.

#include "engine/frame/log/Console.h"

#include <memory>
#include <mutex>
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

    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_sink->mutex);
        return m_sink->lines;
    }

private:
    struct Sink : MessageListSink
    {
        int LineCount() override
        {
            std::lock_guard<std::mutex> lock(mutex);
            return static_cast<int>(lines.size());
        }
        void AppendLine(const std::string& text, bool removeFirst, int) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (removeFirst && !lines.empty())
                lines.erase(lines.begin());
            lines.push_back(text);
        }
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Sink> m_sink;
};

} // namespace kyv::testing
