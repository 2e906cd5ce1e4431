#include "engine/frame/startup/ProcessObjects.h"
#include "engine/results/events/EventActions.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr int kBoardPass = 32;
constexpr int kBoardFail = 64;
constexpr int kStartUp = 128;
constexpr int kVbActive = 4096;
constexpr int kAnswerNo = 3;
constexpr int kAnswerYes = 4;

// The operator and the Specials of a test: answers as told, records what
// was asked and posted.
struct ScriptedServices : EventActionServices
{
    std::string Special(const std::string& name) override
    {
        if (name == "FailCount")
            return "7";
        if (name == "Barcode")
            return barcode;
        return {};
    }
    int Ask(const std::string& text, int buttons, int style, int image) override
    {
        asked.push_back(text);
        lastButtons = buttons;
        lastStyle = style;
        lastImage = image;
        return answer;
    }
    void Post(const std::string& text, int style, int displayTime, int /*image*/) override
    {
        posted.push_back(text);
        lastStyle = style;
        lastDisplayTime = displayTime;
    }

    int answer = kAnswerYes;
    std::string barcode;
    std::vector<std::string> asked;
    std::vector<std::string> posted;
    int lastButtons = -1;
    int lastStyle = -1;
    int lastImage = 0;
    int lastDisplayTime = 0;
};

std::string ReadAll(const std::filesystem::path& file)
{
    return kyv::testing::TempDrives::ReadFile(file);
}

class EventActions : public ::testing::Test
{
protected:
    // Loads the configuration text with logging into c:\log\comm.log.
    void LoadText(const std::string& text)
    {
        kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative(kConfig), text);
        ASSERT_TRUE(actions.Load(nullptr, kConfig, true, kLog));
    }
    std::string LogText() const { return ReadAll(kyv::paths::ToNative(kLog)); }

    static constexpr const char* kConfig = "c:\\zqx\\config\\commConfig.xml";
    static constexpr const char* kLog = "c:\\zqx\\log\\comm.log";
    kyv::testing::TempDrives drives;
    bool logFolderMade = std::filesystem::create_directories(drives.DriveC() / "zqx" / "log");
    std::shared_ptr<ScriptedServices> services = std::make_shared<ScriptedServices>();
    CEventActions actions{services};
};

TEST_F(EventActions, AQuestionAnsweredNoAbortsAndOnlyTheFirstEventOfANameRuns)
{
    LoadText(ReadAll(std::filesystem::path(EVENTS_FIXTURE_DIR) / "commConfig.xml"));
    services->answer = kAnswerNo;
    EXPECT_EQ(actions.ProcessEvent(kBoardFail), 1);
    services->answer = kAnswerYes;
    // The second BoardFail event (a plain abort) never runs.
    EXPECT_EQ(actions.ProcessEvent(kBoardFail), 0);
    ASSERT_EQ(services->asked.size(), 2u);
    EXPECT_EQ(services->asked[0], "Board 7\r");
    EXPECT_EQ(services->lastButtons, 2);
    EXPECT_EQ(services->lastStyle, 3);
    EXPECT_EQ(services->lastImage, 7);
    // Any answer outside the list counts as OK, which has no Response here.
    services->answer = 99;
    EXPECT_EQ(actions.ProcessEvent(kBoardFail), 0);

    const std::string log = LogText();
    EXPECT_NE(log.find("Event BoardFail is active"), std::string::npos);
    EXPECT_NE(log.find("About to process BoardFail"), std::string::npos);
    EXPECT_NE(log.find("\t About to display messagebox 'Board 7"), std::string::npos);
    EXPECT_EQ(log.find("NotAnEvent"), std::string::npos);
}

TEST_F(EventActions, ANoticeIsPostedAndUnknownPartsAddNothing)
{
    LoadText(ReadAll(std::filesystem::path(EVENTS_FIXTURE_DIR) / "commConfig.xml"));
    EXPECT_EQ(actions.ProcessEvent(kBoardPass), 0);
    ASSERT_EQ(services->posted.size(), 1u);
    EXPECT_EQ(services->posted[0], "Good ");
    EXPECT_EQ(services->lastStyle, 4);
    EXPECT_EQ(services->lastDisplayTime, 1200);
    EXPECT_TRUE(services->asked.empty());
}

TEST_F(EventActions, AnEventNobodyConfiguredAnswersZeroWithoutALogLine)
{
    LoadText(ReadAll(std::filesystem::path(EVENTS_FIXTURE_DIR) / "commConfig.xml"));
    const std::string before = LogText();
    for (int bit : {0, kStartUp, kVbActive, 3, 1 << 20})
        EXPECT_EQ(actions.ProcessEvent(bit), 0) << bit;
    EXPECT_EQ(LogText(), before);
}

TEST_F(EventActions, TheNameTableServesBothWays)
{
    const std::vector<std::string> names = {"BarcodePass",
                                            "BarcodeFail",
                                            "InspectionStarted",
                                            "EnteredActionOnFailure",
                                            "InspectionFinished",
                                            "BoardPass",
                                            "BoardFail",
                                            "StartUp",
                                            "ShutDown",
                                            "BarcodeRead",
                                            "ReceivedGoodBarcode",
                                            "ReceivedBadBarcode",
                                            "VbActive"};
    for (std::size_t i = 0; i < names.size(); ++i)
    {
        EXPECT_EQ(actions.EventBitFromName(names[i]), 1 << i);
        EXPECT_EQ(CEventActions::EventNameFromBit(1 << i), names[i]);
    }
    EXPECT_EQ(actions.EventBitFromName("boardfail"), 0);
    EXPECT_EQ(CEventActions::EventNameFromBit(8192), "");
}

TEST_F(EventActions, AMissingOrBrokenFileLeavesEveryEventOff)
{
    ASSERT_TRUE(actions.Load(nullptr, kConfig, true, kLog));
    EXPECT_NE(LogText().find(std::string(kConfig) + " doesn't exist"), std::string::npos);
    EXPECT_EQ(actions.ProcessEvent(kBoardFail), 0);

    CEventActions broken{services};
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative(kConfig),
                                        "<Comm><Event name=\"BoardFail\"><Action>");
    ASSERT_TRUE(broken.Load(nullptr, kConfig, false, ""));
    EXPECT_EQ(broken.ProcessEvent(kBoardFail), 0);
}

// A stub program that writes each argument on a line of its own and exits
// with the code named by its first argument ("sleep" sleeps first).
class EventScripts : public EventActions
{
protected:
    void SetUp() override
    {
        stub = kyv::paths::ToNative(kStub);
        record = drives.Root() / "args.txt";
        kyv::testing::TempDrives::WriteFile(
            stub, "#!/bin/sh\n: > \"" + record.string() +
                      "\"\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + record.string() +
                      "\"; done\n[ \"$1\" = sleep ] && sleep 5\nexit \"$2\"\n");
        std::filesystem::permissions(stub, std::filesystem::perms::owner_all);
    }
    static constexpr const char* kStub = "c:\\zqx\\scripts\\stub.sh";
    std::filesystem::path stub;
    std::filesystem::path record;
};

TEST_F(EventScripts, TheBarcodeArrivesAsOneArgumentAndTheExitCodeSelectsTheResponse)
{
    services->barcode = "a;b&c $(id) \"x\"";
    LoadText(std::string("<Comm><Event name=\"BoardFail\"><Action><Script type=\"Synch\" exe=\"") +
             kStub +
             "\"><Message><Literal>run 3 \"two words\" </Literal><Special>Barcode</Special>"
             "</Message>"
             "<Response name=\"3\"><Action><AbortInspection/></Action></Response>"
             "</Script></Action></Event></Comm>");
    EXPECT_EQ(actions.ProcessEvent(kBoardFail), 1);
    EXPECT_EQ(ReadAll(record), "run\n3\ntwo words\na;b&c $(id) \"x\"\n");
    EXPECT_NE(LogText().find("\t\t Script returned 3"), std::string::npos);
}

TEST_F(EventScripts, ACodeWithoutAResponseAddsNothing)
{
    LoadText(std::string("<Comm><Event name=\"BoardFail\"><Action><Script type=\"Synch\" exe=\"") +
             kStub +
             "\"><Message><Literal>run 4</Literal></Message>"
             "<Response name=\"3\"><Action><AbortInspection/></Action></Response>"
             "</Script></Action></Event></Comm>");
    EXPECT_EQ(actions.ProcessEvent(kBoardFail), 0);
    EXPECT_EQ(ReadAll(record), "run\n4\n");
}

TEST_F(EventScripts, AScriptStillRunningAtItsTimeOutGives259AndAMissingOneMinusOne)
{
    LoadText(std::string("<Comm><Event name=\"BoardFail\"><Action><Script type=\"Synch\" exe=\"") +
             kStub +
             "\" timeout=\"\" duration=\"300\"><Message><Literal>sleep 0</Literal></Message>"
             "<Response name=\"259\"><Action><AbortInspection/></Action></Response>"
             "</Script></Action></Event>"
             "<Event name=\"BoardPass\"><Action><Script type=\"Synch\" exe=\"" +
             "c:\\zqx\\scripts\\missing.sh" +
             "\"><Response name=\"-1\"><Action><AbortInspection/></Action></Response>"
             "</Script></Action></Event></Comm>");
    EXPECT_EQ(actions.ProcessEvent(kBoardFail), 1);
    EXPECT_NE(LogText().find("\t\t Script returned 259"), std::string::npos);
    EXPECT_EQ(actions.ProcessEvent(kBoardPass), 1);
    const std::string log = LogText();
    EXPECT_NE(log.find("\t\t Script failed to run!!"), std::string::npos) << log;
    EXPECT_NE(log.find("\t\t Script returned -1"), std::string::npos);
}

TEST(EngineEvents, SendEngineEventReachesTheFramesProcessorOnlyWhileItExists)
{
    struct Counting : CEventProcessor
    {
        int ProcessEvent(int code) override { return code == kBoardFail ? 1 : 0; }
    };
    EXPECT_EQ(send_engine_event(kBoardFail), 0);
    SetEventProcessor(std::make_unique<Counting>());
    EXPECT_EQ(send_engine_event(kBoardFail), 1);
    EXPECT_EQ(send_engine_event(kBoardPass), 0);
    SetEventProcessor(nullptr);
    EXPECT_EQ(send_engine_event(kBoardFail), 0);
}

} // namespace
