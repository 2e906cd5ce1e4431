/*
 * Checks how console text reaches a message list: ConsolePrintf and ConsolePuts pass it to the
 * installed box, and the box passes lines to its sink with orders to drop the first one and select
 * another. A recording sink stands in for the window, so the tests see the resulting list and
 * selection. The installed box is shared by the whole process, so the test that sets it also
 * clears it.
 */
#include "engine/frame/log/Console.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Keeps the list as the GUI's list box would.
class ListSink : public MessageListSink
{
public:
    // Starts with the given number of old lines, as a list already in use would have.
    explicit ListSink(int existing = 0) : lines(existing, "old") {}
    int LineCount() override { return static_cast<int>(lines.size()); }
    void AppendLine(const std::string& text, bool removeFirst, int selectedLine) override
    {
        // The old line goes before the new one comes, so a full list never grows past its size.
        if (removeFirst)
            lines.erase(lines.begin());
        lines.push_back(text);
        selected = selectedLine;
    }
    std::vector<std::string> lines;
    int selected = -1;
};

TEST(MessageListBox, KeepsItsNewestLinesWithTheLastSelected)
{
    auto sink = std::make_shared<ListSink>();
    CMessageListBox box(sink, 50);
    for (int i = 1; i <= 50; ++i)
        box.AddLine("line " + std::to_string(i));
    EXPECT_EQ(sink->lines.size(), 50u);
    EXPECT_EQ(sink->selected, 49);
    box.AddLine("line 51");
    ASSERT_EQ(sink->lines.size(), 50u);
    EXPECT_EQ(sink->lines.front(), "line 2");
    EXPECT_EQ(sink->lines.back(), "line 51");
    EXPECT_EQ(sink->selected, 49);
}

TEST(MessageListBox, LineFeedsBecomeSpaces)
{
    auto sink = std::make_shared<ListSink>();
    CMessageListBox box(sink, 50);
    box.AddLine("a\nb\n");
    EXPECT_EQ(sink->lines, std::vector<std::string>{"a b "});
}

// The list keeps its 60 lines, as one is dropped for the one added. The selection follows the
// box's own limit of 50 and so lands on 49, not on the last line.
TEST(MessageListBox, AttachingAFullListDropsBeforeAdding)
{
    CMessageListBox box(nullptr, 50);
    box.AddLine("nowhere"); // no window: nothing happens
    auto sink = std::make_shared<ListSink>(60);
    box.SetWindow(sink);
    box.AddLine("new");
    EXPECT_EQ(sink->lines.size(), 60u);
    EXPECT_EQ(sink->lines.back(), "new");
    EXPECT_EQ(sink->selected, 49);

    box.SetWindow(nullptr);
    box.AddLine("gone");
    EXPECT_EQ(sink->lines.back(), "new");
}

// A list attached with more lines than the box keeps is full: its first line
// goes before the new one comes, selected at the box's last line. One with
// exactly as many takes one more line, selected after the others.
TEST(MessageListBox, AnAttachedListIsFullOnlyBeyondTheBoxsLines)
{
    const struct
    {
        int existing;
        std::size_t after;
        int selected;
    } cases[] = {{50, 51u, 50}, {51, 51u, 49}};
    for (const auto& c : cases)
    {
        CMessageListBox box(nullptr, 50);
        auto sink = std::make_shared<ListSink>(c.existing);
        box.SetWindow(sink);
        box.AddLine("new");
        EXPECT_EQ(sink->lines.size(), c.after) << c.existing;
        EXPECT_EQ(sink->selected, c.selected) << c.existing;
    }
}

// ConsolePrintf returns 1 with or without a box, so its result does not tell whether the text was
// shown.
TEST(ConsolePrintf, ShowsFormattedLinesOnlyWhenThereIsABox)
{
    SetMessageListBox(nullptr);
    EXPECT_EQ(ConsolePrintf("nothing %d", 1), 1);

    auto sink = std::make_shared<ListSink>();
    SetMessageListBox(std::make_shared<CMessageListBox>(sink, 50));
    EXPECT_EQ(ConsolePrintf("value %d\n", 42), 1);
    // ConsolePuts does not treat its text as a format, so the percent signs arrive unchanged.
    ConsolePuts("50% %s");
    // Longer than one formatted line may be: of 3000 characters, 2047 arrive.
    ConsolePrintf("%s", std::string(3000, 'x').c_str());
    // Cleared before the assertion below, which would leave the test on failure with the box still
    // installed for later tests.
    SetMessageListBox(nullptr);
    ASSERT_EQ(sink->lines.size(), 3u);
    EXPECT_EQ(sink->lines[0], "value 42 ");
    EXPECT_EQ(sink->lines[1], "50% %s");
    EXPECT_EQ(sink->lines[2], std::string(2047, 'x'));
    EXPECT_EQ(console_getch(), -1);
}

} // namespace
