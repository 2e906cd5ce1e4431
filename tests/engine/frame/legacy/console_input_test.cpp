// The older code's input points ask the one console input: mute by default
// (the engine's behaviour), answering from the installed input otherwise.

#include "engine/frame/control/RequestContext.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/log/ConsoleInput.h"
#include "support/console/ScriptedConsoleInput.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using kyv::testing::ScriptedConsoleInput;

// With no input installed each point falls back to a fixed answer: a key read gives -1,
// stub_returns_zero gives 0 instead, and a yes/no question counts as yes. The name prompt returns
// 1 and leaves the caller's buffer as it was, so a default put there beforehand stands.
TEST(ConsoleInput, TheMuteConsoleIsTheDefault)
{
    EXPECT_EQ(console_getch(), -1);
    EXPECT_EQ(stub_returns_zero(), 0);
    EXPECT_EQ(stub_returns_one(), 1);
    EXPECT_TRUE(older_questions().AskYesNo("Continue (y/n) ? "));
    EXPECT_FALSE(console_input().HasKeySource());
    char answer[16] = "default";
    EXPECT_EQ(get_request_name("Board name : ", answer), 1);
    EXPECT_STREQ(answer, "default");
}

// Keys and yes/no answers wait in separate queues. console_getch and stub_returns_zero draw from
// the first, so 'a', 1001 and 27 come out in order whichever of the two asks.
TEST(ConsoleInput, KeysAndAnswersComeFromTheInstalledInput)
{
    ScriptedConsoleInput input;
    input.Keys({'a', 1001, 27}).Answer(false).Answer(true);
    EXPECT_EQ(stub_returns_zero(), 'a');
    EXPECT_EQ(console_getch(), 1001);
    EXPECT_EQ(console_getch(), 27);
    EXPECT_EQ(console_getch(), -1); // the input has ended
    EXPECT_EQ(stub_returns_zero(), 0);
    // The queued false comes out as 0 here, which leaves the queued true for AskYesNo.
    EXPECT_EQ(stub_returns_one(), 0);
    EXPECT_TRUE(older_questions().AskYesNo("Really (y/n) ? "));
    EXPECT_EQ(input.Prompts().back(), "Really (y/n) ? ");
}

TEST(ConsoleInput, TheTextPromptTakesTheTypedLineUnlessTheRequestHasText)
{
    ScriptedConsoleInput input;
    input.Line("typed-board").Line("").Line("in-request");
    char answer[16] = "default";
    EXPECT_EQ(get_request_name("Board name : ", answer), 1);
    EXPECT_STREQ(answer, "typed-board");
    EXPECT_EQ(input.Prompts().back(), "Board name : ");
    EXPECT_EQ(get_request_name("Board name : ", answer), 1); // an empty line keeps it
    EXPECT_STREQ(answer, "typed-board");

    RequestContext context;
    std::strcpy(context.text0, "from-request");
    // The thread keeps a pointer to this local object, so it must be cleared before the test
    // returns.
    SetThreadRequestContext(&context);
    EXPECT_EQ(get_request_name("Board name : ", answer), 0);
    EXPECT_STREQ(answer, "from-request");
    EXPECT_EQ(input.Prompts().size(), 2u); // the request answered, nothing asked
    // With an empty request text the prompt falls through to the third typed line. It still
    // returns 0, because the result tells whether a request is set and not where the text came
    // from.
    context.text0[0] = '\0';
    EXPECT_EQ(get_request_name("Board name : ", answer), 0);
    EXPECT_STREQ(answer, "in-request");
    SetThreadRequestContext(nullptr);
}

} // namespace
