#pragma once
// Code 39 labels (ISO/IEC 16388) read from an edge profile.

#include <string>

// The character of nine element widths (bar, space, ... bar): three of them
// wide. Reverse indexing reads the elements as a label read backwards. 255
// for no character.
int code39_char_from_widths(const int* widths, bool reverseIndexing);

// Decodes a label's edge profile into text between the start and stop
// characters: the number of characters, or the text's length after
// "_truncated"; "bad_start_char" when neither end starts with '*'.
int decode_code39_profile(std::string& text, const int* profile, int length, int halfWidth);
