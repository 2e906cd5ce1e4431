#pragma once
// The window system's plain input box: a prompt, a title and a proposed
// text; the text the user confirmed, or nothing when the box was cancelled.

#include <QString>

#include <optional>

namespace gui
{

struct InputRequest
{
    QString prompt;
    QString title; // empty: the program's title
    QString defaultText;
};

class InputService
{
public:
    virtual ~InputService() = default;
    virtual std::optional<QString> AskText(const InputRequest& request) = 0;
};

} // namespace gui
