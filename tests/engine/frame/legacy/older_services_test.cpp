// The older code's small services: the stretch-machine list, the file
// listers, the request prompt, the scales file's q record and the editor.

#include "OlderCodeFolder.h"

#include "engine/frame/control/RequestContext.h"
#include "engine/frame/legacy/OlderFileLists.h"
#include "engine/frame/legacy/OlderRequestChecks.h"
#include "engine/frame/legacy/OperatorScreen.h"
#include "engine/frame/legacy/ScalesQRecord.h"
#include "engine/frame/legacy/startup/StretchMachines.h"

#include <cstring>

using kyv::testing::OlderCodeFolder;

namespace
{

class OlderServices : public OlderCodeFolder
{
protected:
    ~OlderServices() override
    {
        reset_stretch_machines();
        reset_scales_q_record();
    }
};

TEST_F(OlderServices, StretchMachinesMatchByTheNameBeforeTheDash)
{
    EXPECT_EQ(is_stretch_machine("anything"), 1); // an empty list matches every name
    EXPECT_EQ(load_stretch_machines(), -1);
    Write("data/stretch_machines.txt",
          "m QM72\n# no\nm RW38\nm " + std::string(25, 'L') + "\nx QM99\nm\n");
    EXPECT_EQ(load_stretch_machines(), 2);
    EXPECT_TRUE(console_->Saw("2 machines loaded from data/stretch_machines.txt"));
    EXPECT_EQ(is_stretch_machine("QM72-0017"), 1);
    EXPECT_EQ(is_stretch_machine("RW38"), 1);
    EXPECT_EQ(is_stretch_machine("QM7"), 0);
    EXPECT_EQ(is_stretch_machine("QM99-1"), 0);
    EXPECT_EQ(is_stretch_machine(std::string(25, 'L').c_str()), 0);
}

// A machine is matched by at most 20 characters of its name, so a listed
// name of 20 characters is kept and matched; 20 names fill the list.
TEST_F(OlderServices, StretchMachinesTakeTwentyNamesOfUpToTwentyCharacters)
{
    const std::string twenty(20, 'T');
    std::string list = "m " + twenty + "\nm " + std::string(21, 'U') + "\n";
    for (int i = 2; i <= 20; ++i)
        list += "m M" + std::to_string(i) + "\n";
    Write("data/stretch_machines.txt", list + "m M21\n");
    EXPECT_EQ(load_stretch_machines(), 20);
    EXPECT_EQ(is_stretch_machine((twenty + "-7").c_str()), 1);
    EXPECT_EQ(is_stretch_machine("M20-1"), 1);
    EXPECT_EQ(is_stretch_machine("M21-1"), 0);
}

TEST_F(OlderServices, ListersKeepOneSlotForTheEndMark)
{
    Write("rep/b.txt", "b");
    Write("rep/a.txt", "a");
    Write("rep/c.dat", "c");
    char* names[3] = {reinterpret_cast<char*>(1), reinterpret_cast<char*>(1),
                      reinterpret_cast<char*>(1)};
    EXPECT_EQ(list_files("rep\\*.txt", names, 1, 0), 0);
    EXPECT_EQ(names[0], nullptr);
    ASSERT_EQ(list_files("rep\\*.txt", names, 3, 0), 2);
    EXPECT_STREQ(names[0], "a.txt");
    EXPECT_STREQ(names[1], "b.txt");
    EXPECT_EQ(names[2], nullptr);
    EXPECT_EQ(list_files(nullptr, names, 3, 0), 0);
    EXPECT_EQ(list_files("nothing\\*.txt", names, 3, 0), 0);
}

TEST_F(OlderServices, TheRequestPromptAnswersFromTheRunningRequestOnly)
{
    char answer[16] = "default";
    EXPECT_NE(get_request_name("Board name : ", answer), 0);
    EXPECT_STREQ(answer, "default");

    RequestContext context;
    std::strcpy(context.text0, "a-board-name-longer-than-the-answer");
    SetThreadRequestContext(&context);
    EXPECT_EQ(get_request_name("Board name : ", answer), 0);
    EXPECT_STREQ(answer, "a-board-name-lo");
    context.text0[0] = '\0';
    EXPECT_EQ(get_request_name("Board name : ", answer), 0);
    EXPECT_STREQ(answer, "a-board-name-lo");
    SetThreadRequestContext(nullptr);
    EXPECT_EQ(check_wait_interrupted(), 0); // no control object, nothing pending
}

TEST_F(OlderServices, TheQRecordRoundTripsAndKeepsUnreadFields)
{
    EXPECT_EQ(read_q_line(" 1 2 3 4 5 6 Inches"), 7);
    EXPECT_EQ(scales_q_record().values[5], 6);
    EXPECT_STREQ(scales_q_record().word, "Inches");
    EXPECT_EQ(read_q_line(" 9 8"), 2);
    EXPECT_EQ(scales_q_record().values[1], 8);
    EXPECT_EQ(scales_q_record().values[2], 3);
    EXPECT_EQ(read_q_line((" 1 2 3 4 5 6 " + std::string(80, 'w')).c_str()), 7);
    EXPECT_EQ(std::strlen(scales_q_record().word), ScalesQRecord::kWordRoom - 1u);
    std::FILE* file = std::tmpfile();
    reset_scales_q_record();
    write_q_line(file);
    std::rewind(file);
    char line[128] = "";
    std::fgets(line, sizeof line, file);
    std::fclose(file);
    EXPECT_STREQ(line, "q  263  456  577  263  456  577 MMs\n");
}

TEST_F(OlderServices, TheEditorThatIsNotThereAnswersZero)
{
    Write("notes.txt", "text");
    EXPECT_EQ(view_in_notepad("notes.txt"), 0);
    EXPECT_GT(free_disk_mb(), 0);
}

// Taken before any test of the program runs.
const int processStateAtStart = get_process_state();

// A process starts waiting for a board, as the process states' table does;
// the start-up request sets it again once the unit is there.
TEST(OlderProcessState, StartsWaitingForABoard)
{
    EXPECT_EQ(processStateAtStart, WAITING_FOR_BOARD);
}

} // namespace
