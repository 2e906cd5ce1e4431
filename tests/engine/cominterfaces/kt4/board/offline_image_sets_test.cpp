// The saved image sets of an off-line station: found in a folder tree,
// offered to the operator through the message pipe, and the chosen set's
// report number and scale made the scale-file naming pair.

#include "engine/cominterfaces/kt4/OfflineChoice.h"
#include "engine/cominterfaces/kt4/OfflineImageSets.h"
#include "engine/frame/control/MessagePipe.h"
#include "engine/frame/control/TransmitQueue.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "platform/kernel/Event.h"
#include "platform/paths/Paths.h"
#include "support/console/ConsoleCapture.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <ctime>
#include <deque>
#include <filesystem>

namespace
{

using kyv::testing::TempDrives;

// The GUI's side of the pipe: records each question and answers it from a
// script (an empty script leaves it unanswered: the asker gets the error).
class OperatorDesk : public CTransmitQueue
{
public:
    bool PostMessage(int, int, int, bool, int, const std::string& text, int,
                     const std::string&) override
    {
        questions.push_back(text);
        if (answers.empty())
            return false;
        const int answer = answers.front();
        answers.pop_front();
        if (!text.empty() && text.front() == '#')
            TheMessagePipe()->SetBigResponse(answer);
        else
            TheMessagePipe()->SetResponse(answer);
        return true;
    }
    std::vector<std::string> questions;
    std::deque<int> answers;
};

class OfflineImageSets : public ::testing::Test
{
protected:
    OfflineImageSets()
    {
        ClearOfflineImageSetsForTesting();
        MakeMessagePipe().Connect(&desk, kill, stop);
        TheMessagePipe()->SetActive(true);
        set_scale_index(0);
        set_scale_name("");
    }
    ~OfflineImageSets() override
    {
        DeleteMessagePipe();
        ClearOfflineImageSetsForTesting();
        set_scale_name("");
    }

    // An image file in a folder below c:\offline.
    void Image(const std::string& relative)
    {
        TempDrives::WriteFile(drives.DriveC() / "offline" / relative, "P5\n1 1\n255\n\0");
    }
    void Folder(const std::string& relative)
    {
        std::filesystem::create_directories(drives.DriveC() / "offline" / relative);
    }

    TempDrives drives;
    std::shared_ptr<kyv::kernel::Event> kill =
        std::make_shared<kyv::kernel::Event>(kyv::kernel::EventReset::Manual);
    std::shared_ptr<kyv::kernel::Event> stop =
        std::make_shared<kyv::kernel::Event>(kyv::kernel::EventReset::Auto);
    OperatorDesk desk;
};

std::string DateOf(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%d/%m/%Y  %H:%M", &local);
    return text;
}

TEST_F(OfflineImageSets, FoldersWithAnAtAreImageSetsNamedByTheirFirstImage)
{
    Image("a@1/boardA#3.pgm");
    Image("a@1/zzz.pgm");
    Image("line2/b@2/boardB#x_rep12@ScaleA.1.pgm"); // found by walking into line2
    Image("line2/b@2/aaa.txt");
    Image("c@3/readme.txt");    // no image: no set
    Image("d@4/a:b.pgm");       // an unusable name
    Image("e@5/#x_rep1@S.pgm"); // no board name
    Image("loose@6.pgm");       // a file, not a folder
    const std::time_t before = std::time(nullptr);

    EXPECT_TRUE(ScanOfflineImageFolders("c:\\offline"));

    const OfflineImageSetLists lists = GetOfflineImageSets();
    EXPECT_EQ(lists.boards, std::vector<std::string>{"boardA"});
    ASSERT_EQ(lists.dated.size(), 1u);
    const std::string& dated = lists.dated.front();
    EXPECT_EQ(dated.rfind("12@ScaleA  ", 0), 0u) << dated;
    const std::string date = dated.substr(std::string("12@ScaleA  ").size());
    EXPECT_TRUE(date == DateOf(before) || date == DateOf(std::time(nullptr))) << date;
    EXPECT_EQ(lists.boardNames.at(dated), "boardB");
    EXPECT_TRUE(HasOfflineImageSets());
}

TEST_F(OfflineImageSets, AFolderThatCannotBeListedIsReportedOnTheConsole)
{
    kyv::testing::ConsoleCapture console;
    EXPECT_TRUE(ScanOfflineImageFolders("c:\\missing"));
    ASSERT_EQ(console.Lines().size(), 1u);
    EXPECT_EQ(console.Lines().front().rfind("No Images in the directory c:\\missing ", 0), 0u);
    EXPECT_FALSE(HasOfflineImageSets());

    // An empty directory means "\temp".
    TempDrives::WriteFile(drives.DriveC() / "temp" / "t@1" / "tempBoard.pgm", "P5");
    EXPECT_TRUE(ScanOfflineImageFolders(""));
    EXPECT_EQ(GetOfflineImageSets().boards, std::vector<std::string>{"tempBoard"});
}

TEST(OfflineCandidate, ReportNumberAndScaleName)
{
    struct Case
    {
        std::string candidate;
        int report;
        std::string scale;
    };
    const Case cases[] = {
        {"12@ScaleA  03/04/2025  10:15", 12, "ScaleA"},
        {"7  03/04/2025  10:15", 7, ""},
        {"5@  03/04/2025  10:15", 5, ""},
        {"@S  03/04/2025  10:15", 0, ""},             // "@" first: no scale
        {"99999999999@S  03/04/2025  10:15", 0, "S"}, // a number that does not fit
        {"3@NoGap", 3, "NoGap"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.candidate);
        const OfflineCandidate parsed = ParseOfflineCandidate(c.candidate);
        EXPECT_EQ(parsed.reportNumber, c.report);
        EXPECT_EQ(parsed.scaleName, c.scale);
    }
}

TEST_F(OfflineImageSets, ChoosingAgainAsksFirstThenOffersTheBoardsSets)
{
    Image("x@1/boardB_rep12@ScaleA.pgm");
    Image("y@2/boardB_rep13@ScaleB.pgm");
    Image("z@3/other_rep14@ScaleC.pgm");
    ScanOfflineImageFolders("c:\\offline");

    // Yes: same images, nothing offered.
    desk.answers = {4};
    EXPECT_TRUE(ChooseOfflineImageSet("boardB"));
    EXPECT_EQ(desk.questions, std::vector<std::string>{"Do you want to inspect boardB again"});

    // No: the board's two sets are offered; the second is taken.
    desk.questions.clear();
    desk.answers = {3, 1};
    EXPECT_TRUE(ChooseOfflineImageSet("boardB"));
    ASSERT_EQ(desk.questions.size(), 2u);
    const std::vector<std::string> candidates = OfflineCandidates("boardB");
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(desk.questions[1], "#" + candidates[0] + "#" + candidates[1]);
    EXPECT_EQ(GetOfflineReportNumber(), 13);
    EXPECT_EQ(get_scale_index(), 13);
    EXPECT_STREQ(get_scale_name(), "ScaleB");

    // The report number now shows in the question; an answer out of the
    // list takes nothing.
    desk.questions.clear();
    desk.answers = {3, 2};
    EXPECT_FALSE(ChooseOfflineImageSet("boardB"));
    EXPECT_EQ(desk.questions.front(), "Do you want to inspect boardB with Rep Number 13 again");

    // A board without sets: only the first question.
    desk.questions.clear();
    desk.answers = {3};
    EXPECT_FALSE(ChooseOfflineImageSet("none"));
    EXPECT_EQ(desk.questions.size(), 1u);
}

// The GUI splits the offer at every "#": an entry holding one is not offered,
// so the operator's pick is the entry shown.
TEST_F(OfflineImageSets, AnEntryHoldingTheSeparatorIsNotOffered)
{
    Image("x@1/boardB_rep12@ScaleA.pgm");
    Image("y@2/boardB_rep13@Sc#B.pgm");
    Image("z@3/boardB_rep14@ScaleC.pgm");
    ScanOfflineImageFolders("c:\\offline");
    const std::vector<std::string> candidates = OfflineCandidates("boardB");
    ASSERT_EQ(candidates.size(), 3u);

    // What the GUI lists, and the index of ScaleC's entry there.
    std::vector<std::string> listed;
    std::string offer;
    for (const std::string& candidate : candidates)
        if (candidate.find('#') == std::string::npos)
        {
            listed.push_back(candidate);
            offer += "#" + candidate;
        }
    ASSERT_EQ(listed.size(), 2u);
    const int pick = listed[0].find("ScaleC") != std::string::npos ? 0 : 1;

    desk.answers = {3, pick};
    EXPECT_TRUE(ChooseOfflineImageSet("boardB"));
    ASSERT_EQ(desk.questions.size(), 2u);
    EXPECT_EQ(desk.questions[1], offer);
    EXPECT_EQ(GetOfflineReportNumber(), 14);
    EXPECT_STREQ(get_scale_name(), "ScaleC");
}

} // namespace
