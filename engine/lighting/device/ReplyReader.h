#pragma once
// The reader of one lighting-controller reply, "@RV" payload "*", fed one
// character at a time. Characters before "@RV" are skipped; the payload is
// every character between "@RV" and "*" (letters R, V and @ inside it
// included). A payload is kept to kLongestPayload characters, and a reply
// ends after kLongestReply characters without its "*".

#include <cstddef>
#include <string>

namespace kyv::lighting
{

class ReplyReader
{
public:
    static constexpr std::size_t kLongestPayload = 256;
    static constexpr std::size_t kLongestReply = 1024;

    // True when the reply has ended (its "*", or too long).
    bool Feed(char c);
    bool TooLong() const { return tooLong_; }
    const std::string& Payload() const { return payload_; }

private:
    bool seenAt_ = false;
    bool seenR_ = false;
    bool capturing_ = false;
    bool tooLong_ = false;
    std::size_t read_ = 0;
    std::string payload_;
};

} // namespace kyv::lighting
