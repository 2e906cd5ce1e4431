#pragma once
// The "q" record of the scales file: six integers and one word, kept here
// between reading the file and writing it back.

#include <cstdio>

struct ScalesQRecord
{
    static constexpr int kWordRoom = 32;
    int values[6] = {263, 456, 577, 263, 456, 577};
    char word[kWordRoom] = "MMs";
};

// Writes "q %4d %4d %4d %4d %4d %4d %s\n".
void write_q_line(std::FILE* file);
// Reads the record from the text after the record letter; the number of
// fields read. Fields not read keep their values; the word is cut to fit.
int read_q_line(const char* text);
const ScalesQRecord& scales_q_record();
void reset_scales_q_record();
