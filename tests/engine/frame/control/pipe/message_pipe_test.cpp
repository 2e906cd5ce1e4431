// The operator message pipe in process: the engine object with its control
// object and event pump, and a sink advised on the engine object. Questions
// and notices reach the sink as EvGeneralMessage; answers come back through
// the pipe; a question never outlives the kill request or the stop of the
// request it runs in.

#include "SimulatedMachine.h"
#include "TestKT4.h"
#include "support/engine/EngineStartupFixture.h"

#include "engine/comobject/ComKT4.h"
#include "engine/frame/control/MessagePipe.h"

#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <future>

// The pipe speaks the interface's values.
static_assert(CEngineMessagePipe::kResponseError == kyvMsgRespError);
static_assert(CEngineMessagePipe::kTypeNone == kyvMsgNone);
static_assert(CEngineMessagePipe::kTypeOK == kyvMsgOK);
static_assert(CEngineMessagePipe::kStyleCritical == kyvMsgCritical);

namespace
{

class MessagePipe : public kyv::testing::EngineStartupTest
{
protected:
    MessagePipe()
    {
        TestKT4::Install();
        WriteInstallation();
        object_.Advise(std::shared_ptr<IEventSet>(&sink_, [](IEventSet*) {}), &cookie_);
    }
    ~MessagePipe() override
    {
        object_.ReleaseKT4();
        TestKT4::Remove();
    }
    void SetUp() override
    {
        ASSERT_EQ(object_.InitialiseKT4(0, 0, nullptr, nullptr), S_OK);
        ASSERT_TRUE(sink_.WaitFor(1)); // the start-up request has ended
        ASSERT_NE(TheMessagePipe(), nullptr);
    }
    CEngineMessagePipe& Pipe() { return *TheMessagePipe(); }

    SimulatedMachine machine_;
    LinkInstallation<MachineLink> machineInstalled_ = install_machine_link(machine_);
    RecordingSink sink_;
    std::uint32_t cookie_ = 0;
};

// An asynchronous request that asks the operator, then waits for its stop.
struct AskingRequest : CAsynchRequest
{
    std::atomic<int>* answer = nullptr;
    std::atomic<int>* laterWait = nullptr;
};

void AskThenWait(CAsynchRequest& request)
{
    auto& self = static_cast<AskingRequest&>(request);
    self.answer->store(ask_operator("~~1501~~go on?", kyvMsgYesNo, kyvMsgQuestion, -1));
    self.laterWait->store(request.Guard()->Control()->WaitForStopOrKill(false, 600000));
}

const char* const kAskingLine = "GeneralMessage 2 3 0 -1 ~~1501~~go on? -1 ";

// Submits an AskingRequest; its request id.
int SubmitAskingRequest(std::atomic<int>& answer, std::atomic<int>& laterWait)
{
    auto request = std::make_unique<AskingRequest>();
    request->answer = &answer;
    request->laterWait = &laterWait;
    CRequestGuard guard(TheControl(), kRequestSingle, true, kAnyStateMask, &AskThenWait);
    int id = -1;
    guard.SubmitAsynch(std::move(request), &id);
    return id;
}

TEST_F(MessagePipe, QuestionsReachTheGuiAndTheirAnswersTheAsker)
{
    struct Case
    {
        const char* name;
        bool big;
        const char* text;
        int type;
        int style;
        const char* line; // what the sink sees
        int answer;
        int bitsWhileWaiting; // board-state outputs
    };
    const Case cases[] = {
        {"yes/no/cancel", false, "~~1500~~x?", kyvMsgYesNoCancel, kyvMsgQuestion,
         "GeneralMessage 3 3 0 -1 ~~1500~~x? -1 ", kyvMsgRespYes, 0},
        {"list", true, "#a#b", kyvMsgYesNoCancel, kyvMsgQuestion,
         "GeneralMessage 3 3 0 -1 #a#b -1 ", 1, 0},
        {"critical", false, "No Images for B1", kyvMsgOK, kyvMsgCritical,
         "GeneralMessage 0 1 0 -1 No Images for B1 -1 ", kyvMsgRespOK, 5},
        {"critical list", true, "#r1#r2#r3", kyvMsgOK, kyvMsgCritical,
         "GeneralMessage 0 1 0 -1 #r1#r2#r3 -1 ", -1, 5},
    };
    Pipe().SetActive(true);
    EXPECT_TRUE(Pipe().IsActive());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto asked = std::async(std::launch::async,
                                [&]
                                {
                                    return c.big ? Pipe().AskBig(c.text, c.type, c.style)
                                                 : Pipe().Ask(c.text, c.type, c.style, -1);
                                });
        ASSERT_TRUE(sink_.WaitForLine(c.line));
        EXPECT_EQ(machine_.boardStateBits.load(), c.bitsWhileWaiting);
        // One question at a time: another one is refused at once.
        EXPECT_EQ(Pipe().Ask("second?", kyvMsgOK, kyvMsgInformation, -1), kyvMsgRespError);
        EXPECT_EQ(Pipe().AskBig("#second", kyvMsgOK, kyvMsgInformation), -1);
        // The answer of the other kind is not this question's answer.
        if (c.big)
            Pipe().SetResponse(kyvMsgRespNo);
        else
            Pipe().SetBigResponse(7);
        if (c.big)
            Pipe().SetBigResponse(c.answer);
        else
            Pipe().SetResponse(c.answer);
        EXPECT_EQ(asked.get(), c.answer);
        EXPECT_EQ(machine_.boardStateBits.load(), 0);
    }
}

TEST_F(MessagePipe, AnInactivePipeAsksAndPostsNothing)
{
    EXPECT_FALSE(Pipe().IsActive());
    EXPECT_EQ(ask_operator("x?", kyvMsgYesNo, kyvMsgCritical, -1), kyvMsgRespError);
    EXPECT_EQ(Pipe().AskBig("#a", kyvMsgOK, kyvMsgQuestion), -1);
    EXPECT_FALSE(post_operator_message("~~1510~~", kyvMsgExclamation, 5000, -1));
    EXPECT_EQ(machine_.boardStateBits.load(), 0);

    Pipe().SetActive(true);
    EXPECT_TRUE(post_operator_message("~~1510~~", kyvMsgExclamation, 5000, 114));
    ASSERT_TRUE(sink_.WaitFor(2));
    // Nothing was queued before the notice.
    EXPECT_EQ(sink_.Lines()[1], "GeneralMessage 5 2 -1 5000 ~~1510~~ 114 ");
}

TEST_F(MessagePipe, AnAnswerWithoutAQuestionAnswersNoLaterOne)
{
    Pipe().SetActive(true);
    Pipe().SetResponse(kyvMsgRespYes);
    Pipe().SetBigResponse(0);
    auto asked = std::async(std::launch::async,
                            [&] { return Pipe().Ask("x?", kyvMsgYesNo, kyvMsgQuestion, -1); });
    ASSERT_TRUE(sink_.WaitForLine("GeneralMessage 2 3 0 -1 x? -1 "));
    Pipe().SetResponse(kyvMsgRespNo);
    EXPECT_EQ(asked.get(), kyvMsgRespNo);
    Pipe().SetResponse(kyvMsgRespYes); // a late second answer is dropped as well
    auto list = std::async(std::launch::async,
                           [&] { return Pipe().AskBig("#a#b", kyvMsgOK, kyvMsgQuestion); });
    ASSERT_TRUE(sink_.WaitForLine("GeneralMessage 0 3 0 -1 #a#b -1 "));
    Pipe().SetBigResponse(1);
    EXPECT_EQ(list.get(), 1);
}

TEST_F(MessagePipe, TheKillRequestEndsAQuestionAndReleaseJoinsTheWorker)
{
    Pipe().SetActive(true);
    std::atomic<int> answer{-100};
    std::atomic<int> laterWait{-100};
    ASSERT_GE(SubmitAskingRequest(answer, laterWait), 0);
    ASSERT_TRUE(sink_.WaitForLine(kAskingLine));
    EXPECT_EQ(object_.ReleaseKT4(), S_OK); // joins the worker
    EXPECT_EQ(answer.load(), kyvMsgRespError);
    EXPECT_EQ(laterWait.load(), 3);       // the request ends on the kill request too
    EXPECT_EQ(TheMessagePipe(), nullptr); // gone with the control object
}

TEST_F(MessagePipe, StoppingTheAskingRequestEndsItsQuestionAndTheRequest)
{
    Pipe().SetActive(true);
    std::atomic<int> answer{-100};
    std::atomic<int> laterWait{-100};
    const int id = SubmitAskingRequest(answer, laterWait);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(sink_.WaitForLine(kAskingLine));
    EXPECT_EQ(object_.StopAsynchRequest(id), S_OK);
    EXPECT_EQ(object_.WaitForAsynchRequestEnd(id), S_OK);
    EXPECT_EQ(answer.load(), kyvMsgRespError);
    EXPECT_EQ(laterWait.load(), 2); // the stop still reached the request's own wait
    EXPECT_TRUE(sink_.WaitForLine("AsynchRequest " + std::to_string(id) + " 0"));
}

TEST_F(MessagePipe, AStopForAnotherRequestLeavesAQuestionWaiting)
{
    Pipe().SetActive(true);
    set_system_state_bit(0);
    std::int32_t id = -1;
    ASSERT_EQ(object_.StartInspectBoard(&id), S_OK);
    ASSERT_GE(id, 0);
    auto asked = std::async(std::launch::async,
                            [] { return ask_operator("x?", kyvMsgOK, kyvMsgQuestion, -1); });
    ASSERT_TRUE(sink_.WaitForLine("GeneralMessage 0 3 0 -1 x? -1 "));
    EXPECT_EQ(object_.StopAsynchRequest(id), S_OK);
    EXPECT_EQ(object_.WaitForAsynchRequestEnd(id), S_OK);
    Pipe().SetResponse(kyvMsgRespOK);
    EXPECT_EQ(asked.get(), kyvMsgRespOK);
}

} // namespace
