/*
 * Collects a controller reply one character at a time, keeping its progress between calls.
 */
#include "engine/lighting/device/ReplyReader.h"

namespace kyv::lighting
{

bool ReplyReader::Feed(char c)
{
    // Tested before anything else, so a "*" ahead of "@RV" ends the reply with an empty payload.
    if (c == '*')
        return true;
    if (++read_ >= kLongestReply)
    {
        tooLong_ = true;
        return true;
    }
    if (capturing_)
    {
        if (payload_.size() < kLongestPayload)
            payload_.push_back(c);
    }
    else if (c == '@')
        seenAt_ = true;
    else if (c == 'R' && seenAt_)
        seenR_ = true;
    else if (c == 'V' && seenR_)
        capturing_ = true;
    return false;
}

} // namespace kyv::lighting
