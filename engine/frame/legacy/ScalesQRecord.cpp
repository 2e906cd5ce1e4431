/*
 * Holds the scales file's "q" record in memory from its defaults on: reading merges a line into
 * it, writing prints it back, and a reset restores the defaults.
 */
#include "engine/frame/legacy/ScalesQRecord.h"

namespace
{

ScalesQRecord theRecord;

} // namespace

void write_q_line(std::FILE* file)
{
    if (!file)
        return;
    const int* v = theRecord.values;
    std::fprintf(file, "q %4d %4d %4d %4d %4d %4d %s\n", v[0], v[1], v[2], v[3], v[4], v[5],
                 theRecord.word);
}

int read_q_line(const char* text)
{
    if (!text)
        return 0;
    // Starting from a copy keeps the fields the text does not reach: "1 2" changes the first two
    // integers and returns 2.
    ScalesQRecord read = theRecord;
    int* v = read.values;
    // The word's width matches its room (kWordRoom - 1).
    const int count = std::sscanf(text, "%d %d %d %d %d %d %31s", &v[0], &v[1], &v[2], &v[3], &v[4],
                                  &v[5], read.word);
    // Text without a leading number gives 0 and empty text gives EOF; both leave the record
    // untouched.
    if (count > 0)
        theRecord = read;
    return count;
}

const ScalesQRecord& scales_q_record()
{
    return theRecord;
}

void reset_scales_q_record()
{
    theRecord = ScalesQRecord{};
}
