// The board code's console asks the one console input.

#include "engine/board/links/OlderConsole.h"
#include "support/console/ScriptedConsoleInput.h"

#include <gtest/gtest.h>

namespace
{

TEST(OlderConsole, MuteUnlessAnInputIsInstalled)
{
    EXPECT_TRUE(older_console().AskYesNo("Delete (y/n) ? "));
    EXPECT_EQ(older_console().PromptLine("Part number > "), "");
    older_console().WaitKey(); // returns at once

    kyv::testing::ScriptedConsoleInput input;
    input.Answer(false).Line("PN-7").Keys({'x'});
    EXPECT_FALSE(older_console().AskYesNo("Delete (y/n) ? "));
    EXPECT_EQ(older_console().PromptLine("Part number > "), "PN-7");
    older_console().WaitKey();
    EXPECT_FALSE(input.KeyWaiting());
    EXPECT_EQ(input.Prompts(), (std::vector<std::string>{"Delete (y/n) ? ", "Part number > "}));
    EXPECT_EQ(older_console().PromptLine("Type > "), ""); // the input has ended
}

} // namespace
