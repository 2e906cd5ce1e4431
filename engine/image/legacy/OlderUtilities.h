#pragma once
// The shared text, file-name and number helpers of the older code (its file
// helpers are the frame's OlderFiles.h, which the frame's own older code
// uses too).

#include "engine/frame/legacy/OlderFiles.h"
#include "engine/frame/utilities/FixedText.h"

#include <string>

// Strings and file names.

// A-Z to lower case, in place.
void str_to_lower(char* text);
// Every character to upper case, in place.
void str_to_upper(char* text);
// 1 when c occurs in text, else 0.
int char_in_string(const char* text, int c);
// The first index of c in text; -1 when absent.
int char_index(const char* text, int c);
// Replaces every `from` with `to`; the count replaced.
int replace_char(char* text, int from, int to);
// Ends the text at its first blank or control character.
void cut_at_space(char* text);
// Letters, digits, "_" and "?".
int is_name_char(int c);
int is_digit(int c);
// 0-9 and A-F (upper case only).
int is_hex_digit(int c);
// The value of an upper-case hexadecimal digit.
int hex_digit_value(int c);
// 1 when the text from the name's first dot equals extension (dot included)
// exactly; 0 otherwise and for no name.
int has_extension(const char* name, const char* extension);
// Replaces the text from the first dot found from the name's third character
// on (or appends at the end) with extension; the new length + 1. `name` must
// have room for the result (the older code's names are 100 bytes or more).
int replace_extension(char* name, const char* extension);
// Ends the name at its first dot; 1, or 0 when there is none.
int strip_extension(char* name);
// Ends the name at its first dot when that dot, or the end, lies within the
// first 15 characters; 1, else 0 and the name unchanged.
int truncate_at_dot_short(char* name);
// Copies at most size - length(extension) characters of source into target
// (size bytes), replaces the extension; the new length.
int copy_with_extension(char* target, const char* source, const char* extension, int size);

// Numbers.

// Reads up to max integers from text: characters other than digits and "-"
// are skipped, a number is taken where it starts, kept when it is non-zero
// or starts with "0", and the scan moves past its digits; stops at the first
// control character. The count; -1 without text or array.
int parse_ints(const char* text, int* out, int max);
// parse_ints after setting the max ints to 0.
int parse_ints_cleared(const char* text, int* out, int max);
// Clamps *value into [min, max]; the old value.
int clamp_int(int* value, int min, int max);
// Clamps *value into [0, max]; the old value.
int clamp_index(int* value, int max);
// 1 when *value lies in [min, max]; otherwise clamps it and returns -1.
int clamp_report(int* value, int min, int max);
// Sorts (key, value) int pairs first..last (pair indexes, inclusive) by key,
// ascending.
void sort_int_pairs(int* pairs, int first, int last);
// 0 for x < 1, else the integer square root (the largest r with r * r <= x).
int int_sqrt(int x);
// int_sqrt(x * x + y * y); the sum is taken in 64 bits and saturates at
// the largest int.
int int_hypot(int x, int y);
// atan2(y, x); for x = 0: pi/2 when y > 0, 0 when y = 0, -pi/2 when y < 0.
double safe_atan2(double y, double x);
void swap_ints(int* a, int* b);
// The key test: 1 when a console key is waiting (never in the engine).
int wait_stub();
