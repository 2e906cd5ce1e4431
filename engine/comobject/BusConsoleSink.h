#pragma once
// The operator message list on the other side of the bus: each line the
// engine's message list box shows goes out as one ConsoleLine signal. The
// list's rules (its length, dropping the oldest line) are the box's; the
// client keeps its own copy of the lines.

#include "engine/frame/log/Console.h"

#include <functional>
#include <string>

class BusConsoleSink final : public MessageListSink
{
public:
    // send delivers one line to every client (EngineServer::SendConsoleLine).
    explicit BusConsoleSink(std::function<void(const std::string&)> send) : send_(std::move(send))
    {
    }

    // The clients' lists start empty.
    int LineCount() override { return 0; }
    void AppendLine(const std::string& text, bool removeFirst, int selectedLine) override;

private:
    std::function<void(const std::string&)> send_;
};
