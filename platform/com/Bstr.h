#pragma once
// The text type of the engine interfaces (in place of BSTR): always valid
// UTF-8, so that it can cross the bus. Built from 8-bit text, which is taken
// as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise; a text ends at
// its first zero character, as a wide string does.

#include <string>
#include <string_view>

namespace kyv::com
{

class Bstr
{
public:
    Bstr() = default;
    Bstr(std::string_view text);
    Bstr(const std::string& text) : Bstr(std::string_view(text)) {}
    Bstr(const char* text) : Bstr(text ? std::string_view(text) : std::string_view()) {}

    const std::string& str() const { return text_; }
    const char* c_str() const { return text_.c_str(); }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }

    friend bool operator==(const Bstr&, const Bstr&) = default;

private:
    std::string text_;
};

} // namespace kyv::com
