/*
 * Builds chains of errors and joins their messages into one text. A wrapped error is copied into a
 * shared, constant cause, so copies of the outer error share the chain beneath it.
 */
#include "platform/error/Error.h"

namespace kyv
{

Error::Error(int code, std::string message) : code_(code), message_(std::move(message)) {}

Error::Error(int code, std::string message, Error cause)
    : code_(code), message_(std::move(message)),
      cause_(std::make_shared<const Error>(std::move(cause)))
{
}

std::string Error::Text() const
{
    std::string text;
    for (const Error* error = this; error; error = error->Cause())
    {
        // Skipped before the separator is added, so an empty message leaves no stray ": ".
        if (error->message_.empty())
            continue;
        if (!text.empty())
            text += ": ";
        text += error->message_;
    }
    return text;
}

Error Error::Wrapped(std::string context) const
{
    return Error(code_, std::move(context), *this);
}

} // namespace kyv
