#pragma once
// Code 128 labels (ISO/IEC 15417) read from an edge profile, and the
// symbol values turned into text.

#include <string>

inline constexpr int kCode128StartA = 103;
inline constexpr int kCode128StartB = 104;
inline constexpr int kCode128StartC = 105;
inline constexpr int kCode128Stop = 106;
inline constexpr int kCode128Unknown = 255;

// The symbol value (0..106) of a six-element key m0..m5 written as a decimal
// number; 255 for a key that is no symbol (the stop's key is its first six
// elements).
int code128_symbol_of_key(int key);
// The module widths of symbol value v (six, the stop seven), digits of a
// decimal number; 0 for values above 106.
int code128_pattern_of_symbol(int value);

// Decodes a label's edge profile into text: the number of symbols read, or
// the text's length after "_misread" (an undecodable symbol, no start
// symbol, or a check symbol that does not match).
int decode_code128_profile(std::string& text, const int* profile, int length, int halfWidth);

// Symbols (the first a start symbol) to text; its length, 0 (empty text)
// when the first symbol is not a start symbol.
int code128_to_ascii(const int* symbols, std::string& text, int n);
