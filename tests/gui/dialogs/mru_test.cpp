// The recently-used lists: files read with their limits and bad lines,
// written whole (checked byte for byte: tabs and CR LF), the combo-box and
// toolbar-menu kinds, and a persist whose rename is refused.

#include "GuiTest.h"

#include "gui/dialogs/mru/MRU.h"
#include "gui/runtime/controls/toolbar/ToolBarControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/forms/Form.h"

#include <fstream>
#include <sstream>

using namespace gui;
using guitest::GuiTest;

namespace
{

class RecentLists : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        std::filesystem::create_directories(OnDriveC("Temp"));
        combo->setEditable(true);
        bar->AddTool(QStringLiteral("ID_MRU"), QStringLiteral("Recent"), ToolKind::Menu);
        bar->AddTool(QStringLiteral("ID_Save"), QStringLiteral("Save"));
    }
    std::filesystem::path ListFile(const char* control) const
    {
        return OnDriveC(std::string("Temp/~frmFindNew") + control);
    }
    void Store(const char* control, const std::string& bytes) const
    {
        std::ofstream(ListFile(control), std::ios::binary) << bytes;
    }
    std::string Stored(const char* control) const
    {
        std::ostringstream bytes;
        bytes << std::ifstream(ListFile(control), std::ios::binary).rdbuf();
        return bytes.str();
    }
    QStringList Listed() const
    {
        QStringList texts;
        for (int i = 0; i < combo->ListCount(); ++i)
            texts.append(combo->List(i));
        return texts;
    }
    QStringList MenuIds() const
    {
        QStringList ids;
        for (const MenuEntry& entry : bar->MenuEntries(QStringLiteral("ID_MRU")))
            ids.append(entry.id);
        return ids;
    }

    Form window{"frmFindNew"};
    ComboBox* combo = new ComboBox("cbSearchStringStandard", &window);
    ToolBarControl* bar = new ToolBarControl("tlbMRU", &window);
    MRU list;
};

TEST_F(RecentLists, FilesReadWithinTheirLimits)
{
    struct Case
    {
        const char* bytes;
        QStringList listed; // newest first
    };
    const Case cases[] = {
        // Seven lines with room for five: the first five, the oldest.
        {"a\t-\r\nb\t-\r\nc\t-\r\nd\t-\r\ne\t-\r\nf\t-\r\ng\t-\r\n", {"e", "d", "c", "b", "a"}},
        // A third line without a tab ends the reading.
        {"a\t1\r\nb\t2\r\nno tab\r\nd\t4\r\n", {"b", "a"}},
        // A value present twice (in another case) with an extra ends it too.
        {"abc\t1\r\nABC\t2\r\nx\t-\r\n", {"abc"}},
        // Bytes above 127 are Latin-1 text; LF alone ends a line as well.
        {"caf\xe9\t-\nz\t-", {"z", "caf\xc3\xa9"}},
    };
    for (const Case& c : cases)
    {
        Store("cbSearchStringStandard", c.bytes);
        list.Attach(*combo, {}, 5);
        EXPECT_EQ(Listed(), c.listed) << c.bytes;
        EXPECT_EQ(combo->currentText(), QString()) << "attaching sets no text";
    }
}

TEST_F(RecentLists, EmptyFirstLineEmptiesTheControlAndNoLineLeavesIt)
{
    combo->AddItem(QStringLiteral("kept"));
    Store("cbSearchStringStandard", "");
    list.Attach(*combo, {}, 5);
    EXPECT_EQ(Listed(), QStringList{"kept"});
    Store("cbSearchStringStandard", "\r\na\t-\r\n");
    list.Attach(*combo, {}, 5);
    EXPECT_EQ(Listed(), QStringList{});
}

TEST_F(RecentLists, ValuesRoundTripThroughTheFile)
{
    list.Attach(*combo, {}, 5);
    for (const char* value : {"one", "two", "three", "four", "five"})
        list.AddValue(QString::fromLatin1(value),
                      value[0] == 't' ? QStringLiteral("2") : QString());
    EXPECT_EQ(combo->currentText(), QStringLiteral("five"));
    // A sixth drops the oldest, whose extra value still answers.
    list.AddValue(QStringLiteral("one"), QStringLiteral("x"));
    list.AddValue(QStringLiteral("six"), QStringLiteral("6"));
    EXPECT_EQ(Listed(), (QStringList{"six", "one", "five", "four", "three"}));
    EXPECT_EQ(list.GetExtraValue(QStringLiteral("TWO")), QStringLiteral("2"));
    // Case differs: both kept (the oldest, three, leaves), sharing the later
    // extra value.
    list.AddValue(QStringLiteral("Six"), QStringLiteral("7"));
    EXPECT_EQ(list.GetExtraValue(QStringLiteral("six")), QStringLiteral("7"));
    list.Persist();
    EXPECT_EQ(Stored("cbSearchStringStandard"),
              "four\t-\r\nfive\t-\r\none\tx\r\nsix\t7\r\nSix\t7\r\n");

    MRU again;
    again.Attach(*combo, {}, 5);
    // Read back, the second spelling repeats a key with an extra: the reading
    // ends there.
    EXPECT_EQ(Listed(), (QStringList{"six", "one", "five", "four"}));
    EXPECT_EQ(again.GetExtraValue(QStringLiteral("five")), QString()) << "\"-\" is no extra";
    EXPECT_EQ(again.GetExtraValue(QStringLiteral("one")), QStringLiteral("x"));
}

TEST_F(RecentLists, RefusedBeforeAttachOrWithoutRoom)
{
    list.AddValue(QStringLiteral("a"), {});
    list.Persist();
    EXPECT_FALSE(std::filesystem::exists(ListFile("cbSearchStringStandard")));
    list.Attach(*combo, {}, 0);
    list.AddValue(QStringLiteral("a"), {});
    list.AddValue(QString(), QStringLiteral("x"));
    EXPECT_EQ(Listed(), QStringList{});
}

TEST_F(RecentLists, ToolbarMenuHoldsExactlyTheValuesNewestFirst)
{
    Store("tlbMRU", "R1\tU3\r\nC7\t-\r\nID_Save\t-\r\n");
    list.Attach(*bar, QStringLiteral("ID_MRU"), 6);
    // A value naming a command of the window is not offered as an entry.
    EXPECT_EQ(MenuIds(), (QStringList{"C7", "R1"}));
    list.AddValue(QStringLiteral("R1"), QStringLiteral("U4"));
    list.AddValue(QStringLiteral("Q2"), {});
    EXPECT_EQ(MenuIds(), (QStringList{"Q2", "R1", "C7"}));
    EXPECT_EQ(list.GetExtraValue(QStringLiteral("r1")), QStringLiteral("U4"));
    EXPECT_EQ(bar->Tools(QStringLiteral("ID_Save")).Caption(), QStringLiteral("Save"));
}

TEST_F(RecentLists, PersistWhoseRenameIsRefusedLeavesWhatStood)
{
    Store("cbSearchStringStandard", "old\t-\r\n");
    list.Attach(*combo, {}, 5);
    list.AddValue(QStringLiteral("new"), {});
    // The tests run as root, whom permissions do not stop: a folder in the
    // list file's place refuses the rename.
    const std::filesystem::path target = ListFile("cbSearchStringStandard");
    std::filesystem::rename(target, OnDriveC("Temp/old"));
    std::filesystem::create_directory(target);
    std::ofstream(target / "inside") << "x";
    list.Persist();
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_TRUE(std::filesystem::exists(target / "inside"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(OnDriveC("Temp")))
        ++entries;
    EXPECT_EQ(entries, 2) << "no temporary file is left behind";
    std::filesystem::remove_all(target);
    std::filesystem::rename(OnDriveC("Temp/old"), target);
    list.Persist();
    EXPECT_EQ(Stored("cbSearchStringStandard"), "old\t-\r\nnew\t-\r\n");
}

} // namespace
