#pragma once
// The argument list of a Script: the configured text is split at blanks,
// double quotes grouping; a Special's value (a barcode, say) is data from
// outside and lands in the current argument as it is, never split and never
// read for quotes.

#include <string>
#include <string_view>
#include <vector>

class EventArgumentSplitter
{
public:
    explicit EventArgumentSplitter(std::vector<std::string>& arguments) : arguments_(arguments) {}

    void AddText(std::string_view text);
    void AddValue(std::string_view value);
    // Ends the last argument.
    void Finish();

private:
    std::vector<std::string>& arguments_;
    std::string word_;
    bool inWord_ = false;
    bool quoted_ = false;
};
