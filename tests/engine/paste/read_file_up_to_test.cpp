// The bounded file reader of the calibration files: the whole of a file
// within the limit, one byte past it for a longer one (so that the caller can
// refuse it), nothing for a file that cannot be opened.

#include "engine/paste/calibration/files/TextNumbers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::string PatternOf(std::size_t bytes)
{
    std::string text(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

TEST(ReadFileUpTo, ReadsTheFileOrOneBytePastTheLimit)
{
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "read_file_up_to.txt";
    struct Case
    {
        std::size_t fileBytes;
        std::size_t limit;
        std::size_t read;
    };
    // Around the limit, and past the reader's 64 KB pieces.
    const Case cases[] = {{0, 10, 0},
                          {9, 10, 9},
                          {10, 10, 10},
                          {11, 10, 11},
                          {500, 10, 11},
                          {0, 0, 0},
                          {3, 0, 1},
                          {200000, 300000, 200000},
                          {200000, 70000, 70001},
                          {65536, 65536, 65536},
                          {65537, 65536, 65537}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fileBytes) + " bytes, limit " + std::to_string(c.limit));
        const std::string written = PatternOf(c.fileBytes);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << written;
        }
        const std::optional<std::string> text = ReadFileUpTo(file, c.limit);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, written.substr(0, c.read));
    }
    std::filesystem::remove(file);
    EXPECT_FALSE(ReadFileUpTo(file, 10));
}

} // namespace
