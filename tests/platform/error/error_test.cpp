// The error value: its text runs from the outermost context to the deepest
// cause, and wrapping adds context without losing the code or the cause.

#include "platform/error/Error.h"

#include <gtest/gtest.h>

using kyv::Error;

TEST(ErrorValue, TextJoinsTheMessagesFromTheOutsideIn)
{
    struct Case
    {
        Error error;
        const char* text;
    };
    const Case cases[] = {
        {Error(), ""},
        {Error(2, "open /dev/pts/3"), "open /dev/pts/3"},
        {Error(2, "open /dev/pts/3", Error(2, "No such file or directory")),
         "open /dev/pts/3: No such file or directory"},
        {Error(5, "", Error(0, "in use")), "in use"}, // an empty message adds nothing
        {Error(87, "configure COM5", Error(0, "", Error(22, "Invalid argument"))),
         "configure COM5: Invalid argument"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.error.Text(), c.text);
}

TEST(ErrorValue, WrappingKeepsTheCodeAndTheWholeChain)
{
    const Error reason(13, "Permission denied");
    const Error opened(5, "open /dev/ttyS4", reason);
    const Error wrapped = opened.Wrapped("COM5").Wrapped("lighting controller");
    EXPECT_EQ(wrapped.Code(), 5);
    EXPECT_EQ(wrapped.Message(), "lighting controller");
    EXPECT_EQ(wrapped.Text(), "lighting controller: COM5: open /dev/ttyS4: Permission denied");
    ASSERT_NE(wrapped.Cause(), nullptr);
    ASSERT_NE(wrapped.Cause()->Cause(), nullptr);
    EXPECT_EQ(wrapped.Cause()->Cause()->Message(), "open /dev/ttyS4");
    EXPECT_EQ(wrapped.Cause()->Cause()->Cause()->Code(), 13);
    EXPECT_EQ(opened.Text(), "open /dev/ttyS4: Permission denied"); // the original stays as it was
    const Error copy = wrapped;
    EXPECT_EQ(copy.Text(), wrapped.Text());
}
