#pragma once
// The one error value: a code the caller can test, a message that names the
// operation and the values it worked on ("open /dev/pts/3"), and the error
// beneath it, if any (the system's reason, a lower layer's error). A layer
// that passes an error up wraps it with its own context instead of
// rewriting it: the code stays, the text grows from the outside in
// ("COM5: open /dev/pts/3: No such file or directory").
//
// A function that can fail answers as it always did (false, an empty
// optional, a status) and fills an Error the caller hands in.

#include <memory>
#include <string>

namespace kyv
{

class Error
{
public:
    // No error: code 0, no message.
    Error() = default;
    Error(int code, std::string message);
    Error(int code, std::string message, Error cause);

    int Code() const { return code_; }
    const std::string& Message() const { return message_; }
    // The error beneath; null when there is none.
    const Error* Cause() const { return cause_.get(); }

    // The message and each cause's, outermost first, joined by ": ".
    std::string Text() const;
    // The same error with context in front: the code stays, this error
    // becomes the cause.
    Error Wrapped(std::string context) const;

private:
    int code_ = 0;
    std::string message_;
    std::shared_ptr<const Error> cause_;
};

} // namespace kyv
