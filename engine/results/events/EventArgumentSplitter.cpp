/*
 * Collects the current argument in word_ and moves it to the caller's list at an unquoted blank or
 * at the end.
 */
#include "engine/results/events/EventArgumentSplitter.h"

void EventArgumentSplitter::AddText(std::string_view text)
{
    for (const char c : text)
    {
        if (c == '"')
        {
            // "" makes an empty argument.
            quoted_ = !quoted_;
            inWord_ = true;
        }
        else if (!quoted_ && (c == ' ' || c == '\t' || c == '\r' || c == '\n'))
            Finish();
        else
        {
            word_ += c;
            inWord_ = true;
        }
    }
}

void EventArgumentSplitter::AddValue(std::string_view value)
{
    // An empty value starts no argument of its own; inside quotes the opening quote has already
    // started one.
    if (value.empty())
        return;
    word_ += value;
    inWord_ = true;
}

void EventArgumentSplitter::Finish()
{
    if (inWord_)
        arguments_.push_back(word_);
    word_.clear();
    inWord_ = false;
}
