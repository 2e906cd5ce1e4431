// The older image library's number prompts read the console input's lines.

#include "engine/image/legacy/OlderConsoleTools.h"
#include "support/console/ScriptedConsoleInput.h"

#include <gtest/gtest.h>

namespace
{

TEST(ConsolePrompts, NumbersComeFromTheTypedLines)
{
    kyv::testing::ScriptedConsoleInput input;
    input.Line("42").Line("-1").Line("").Line("7 9").Line("0 5").Line("x");
    int value = 3;
    EXPECT_EQ(prompt_int("value %d : ", &value), 42);
    EXPECT_EQ(value, 42);
    EXPECT_EQ(prompt_int("value %d : ", &value), -1);
    EXPECT_EQ(value, 0);
    value = 3;
    EXPECT_EQ(prompt_int("value %d : ", &value), 0); // empty line: the default stays
    EXPECT_EQ(value, 3);
    int a = 1, b = 2;
    prompt_two_ints("%d %d : ", &a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 9);
    prompt_two_ints("%d %d : ", &a, &b);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 5);
    EXPECT_EQ(read_console_int(), 0);
    EXPECT_EQ(read_console_int(), 0); // the input has ended
}

} // namespace
