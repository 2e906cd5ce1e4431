#pragma once
// Engine text is UTF-8, and so is text on the bus. Outside 8-bit text (files,
// serial and socket frames) becomes engine text where it is read, through
// ToUtf8Text: valid UTF-8 is kept, every other byte is taken as Latin-1.

#include <string>
#include <string_view>

namespace kyv::com
{

bool IsValidUtf8(std::string_view text);

// Decodes the UTF-8 sequence that starts at text[i] into codePoint and
// returns its length, or 0 when no valid sequence starts there (a stray
// byte, a cut sequence, an overlong form, a surrogate).
std::size_t DecodeUtf8At(std::string_view text, std::size_t i, char32_t& codePoint);

// Every byte is one Latin-1 character.
std::string Latin1ToUtf8(std::string_view text);

// Valid UTF-8 sequences unchanged, every other byte taken as a Latin-1
// character (so a text that mixes both comes out right). Never fails.
std::string ToUtf8Text(std::string_view text);

// The length of the longest start of `text` of at most `limit` bytes that
// does not end inside a UTF-8 sequence: where a fixed-size field cuts a
// text, the cut keeps it valid.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t limit);

// The text up to its first zero character (a wide string's terminator).
std::string_view UpToFirstZero(std::string_view text);

} // namespace kyv::com
