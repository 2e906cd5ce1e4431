// The GUI's engine client against the fake engine served on a private
// session bus: the real proxies, the Qt wait during calls, queued signals.

#include "FakeEngineServer.h"
#include "GuiTest.h"

#include "Veskor/VeskorEventBases.h"
#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/engine/ConsoleLists.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineWork.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/general/General.h"
#include "gui/startup/main/MainMod.h"
#include "gui/startup/pipe/CMessagePipe.h"
#include "gui/startup/windows/ConsoleList.h"
#include "gui/startup/windows/frmSplash.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace gui;
using guitest::FakeEngine;
using guitest::FakeEngineServer;
using guitest::GuiTest;

namespace
{

// Puts a real session bus between the GUI and the fake engine. Tests script and inspect served
// directly, while the GUI's own calls travel through bus to server and back.
class FakeOnBus : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        connection.reset(); // the GUI goes through the bus here
        server = std::make_unique<FakeEngineServer>(served);
        bus = std::make_unique<BusEngineConnection>();
        // The connection is handed over as a plain pointer and bus stays its owner, so TearDown
        // has to clear it before bus is reset.
        SetEngineConnection(bus.get());
    }
    void TearDown() override
    {
        MainMod::SetStartupPlatform({});
        SetEngineConnection(nullptr);
        // The base tear-down runs while the client and server still exist. The client is then
        // destroyed before the server it talks to.
        GuiTest::TearDown();
        bus.reset();
        server.reset();
    }
    // Matches the full "Interface::Method" name. The tests use it as the condition that lets a
    // held engine call return.
    bool Recorded(const FakeEngine::Calls& calls, const std::string& method)
    {
        return std::any_of(calls.begin(), calls.end(),
                           [&](const auto& call) { return call.FullName() == method; });
    }

    FakeEngine served;
    std::unique_ptr<FakeEngineServer> server;
    std::unique_ptr<BusEngineConnection> bus;
};

bool OnUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST_F(FakeOnBus, ABlockedCallWaitsForTheAnswerThroughTheMessagePipe)
{
    // The third entry runs when the call arrives and sends the question. The fourth holds back the
    // answer to ReleaseKT4 until MessagePipeResponse is recorded. If the GUI could not show the
    // box and reply during its own blocked call, neither side would get any further.
    served.On("IKT4::ReleaseKT4", {S_OK,
                                   {},
                                   [this](const auto&)
                                   {
                                       // The prompt checked below has a text in place of the
                                       // "~~1500~~" marker, while the rest of the message, with
                                       // its leading blank, is kept. That is why two blanks stand
                                       // before "/x?".
                                       served.Events().EvGeneralMessage(
                                           kyvMsgYesNoCancel, kyvMsgQuestion, VARIANT_FALSE, -1,
                                           kyv::com::Bstr("~~1500~~ /x?"), 0, kyv::com::Bstr(""));
                                   },
                                   [this](const FakeEngine::Calls& calls)
                                   { return Recorded(calls, "IKT4::MessagePipeResponse"); }});
    CMessagePipe pipe;
    pipe.Initialise();
    auto engineObject = Engine().CreateObject();
    QString prompt;
    // The reaction is set up before ReleaseKT4 because that call does not return until the box is
    // answered. The prompt is copied out here, while the box still exists.
    services.dialogs.Act(
        [&](Form& form)
        {
            auto& box = static_cast<frmMessageBox&>(form);
            prompt = box.lblPrompt->text();
            QTest::keyClick(&box, 'y');
        });
    EXPECT_EQ(engineObject->KT4().ReleaseKT4(), S_OK);
    EXPECT_EQ(prompt, QStringLiteral("Do you want to overwrite  /x?"));
    const auto responses = served.CallsOf("IKT4::MessagePipeResponse");
    ASSERT_EQ(responses.size(), 1u);
    // The 'y' key has to arrive at the engine as the Yes response, and the size check above makes
    // sure that it was sent exactly once.
    EXPECT_EQ(responses[0].Input("response")->GetI4(), kyvMsgRespYes);
}

TEST_F(FakeOnBus, AnEventSentDuringABlockingCallIsHandledOnTheUiThreadFirst)
{
    // ClearAlarm sends a state change and is then held until GetSystemState is recorded. The sink
    // below makes that call, so ClearAlarm can return only after the event has been handled.
    served.On("IKT4::ClearAlarm", {S_OK,
                                   {},
                                   [this](const auto&) {
                                       served.Events().EvStateChange(kyvEmergencyStop, kyvDoorOpen);
                                   },
                                   [this](const FakeEngine::Calls& calls)
                                   { return Recorded(calls, "IKT4::GetSystemState"); }});
    class Sink final : public kyv::bus::forward::IEventSetSink
    {
    public:
        explicit Sink(EngineObject& object) : object_(object) {}
        HRESULT EvStateChange(::SystemState state, ::Alarm cause) override
        {
            // Packs both arguments into one number so that a single check covers them: state 32
            // and cause 2 give 3202. The starting value 0 would show that no event came.
            handled = state * 100 + cause;
            uiThread = OnUiThread();
            ::SystemState now = kyvInvalid;
            // This nested call is what releases the outer ClearAlarm. Its result starts as E_FAIL,
            // so S_OK proves that the call was made and answered during the wait.
            nested = object_.KT4().GetSystemState(&now); // a call from inside the wait
            return S_OK;
        }
        int handled = 0;
        bool uiThread = false;
        HRESULT nested = E_FAIL;

    private:
        EngineObject& object_;
    };
    auto engineObject = Engine().CreateObject();
    Sink sink(*engineObject);
    engineObject->ConnectEvents(&sink, QStringLiteral("frmTheKT4"));
    EXPECT_EQ(engineObject->KT4().ClearAlarm(), S_OK);
    EXPECT_EQ(sink.handled, 3202);
    EXPECT_TRUE(sink.uiThread);
    EXPECT_EQ(sink.nested, S_OK);
}

TEST_F(FakeOnBus, NoTickAndNoPostedWorkEntersAWindowDuringACallWhileItsEventsGetThrough)
{
    // The engine holds the call until the GUI has answered its event.
    served.On("IKT4::ClearAlarm", {S_OK,
                                   {},
                                   [this](const auto&) {
                                       served.Events().EvStateChange(kyvEmergencyStop, kyvDoorOpen);
                                   },
                                   [this](const FakeEngine::Calls& calls)
                                   { return Recorded(calls, "IKT4::GetSystemState"); }});
    class Sink final : public kyv::bus::forward::IEventSetSink
    {
    public:
        explicit Sink(EngineObject& object) : object_(object) {}
        HRESULT EvStateChange(::SystemState, ::Alarm) override
        {
            ::SystemState now = kyvInvalid;
            // Calling back into the engine meets the condition that ClearAlarm is held for, and
            // the flag shows that the event got through while the call was still open.
            answered = object_.KT4().GetSystemState(&now) == S_OK;
            return S_OK;
        }
        bool answered = false;

    private:
        EngineObject& object_;
    };
    auto engineObject = Engine().CreateObject();
    Sink sink(*engineObject);
    engineObject->ConnectEvents(&sink, QStringLiteral("frmTheKT4"));
    // A window's timer, due at once, and work a window posted to itself.
    struct Entered
    {
        int ticks = 0;
        int posted = 0;
        // Set by the timer or by the posted work and never cleared again, so a single entry during
        // a call is enough to fail the last check.
        bool insideACall = false;
    } entered;
    QTimer timer;
    // An interval of 0 makes the timer due on each pass of the event loop. It would therefore tick
    // during the call's wait if timers were let through.
    timer.setInterval(0);
    timer.callOnTimeout(
        [&]
        {
            ++entered.ticks;
            entered.insideACall = entered.insideACall || EngineWork::InsideEngineCall();
        });
    timer.start();
    QObject window;
    // The queued connection puts the function in the event queue instead of running it here, so it
    // is already pending when ClearAlarm starts to wait.
    QMetaObject::invokeMethod(
        &window,
        [&]
        {
            ++entered.posted;
            entered.insideACall = entered.insideACall || EngineWork::InsideEngineCall();
        },
        Qt::QueuedConnection);

    EXPECT_EQ(engineObject->KT4().ClearAlarm(), S_OK);
    EXPECT_TRUE(sink.answered);
    // Checked straight after the call, before the event loop runs again. Zero in both counts means
    // that the wait held the timer and the posted work back.
    EXPECT_EQ(entered.ticks, 0);
    EXPECT_EQ(entered.posted, 0);
    // Held back must not mean lost: once the normal loop runs, the timer ticks and the posted work
    // is carried out exactly once.
    ASSERT_TRUE(WaitUntil([&] { return entered.ticks > 0 && entered.posted == 1; }, 10000));
    EXPECT_FALSE(entered.insideACall);
}

TEST_F(FakeOnBus, TheStartupsWorkOnAnEventRunsAfterTheCallDuringWhichItCame)
{
    served.ScriptNormalStart();
    // Both start-up hooks answer at once, with true and 1, so Main gets through to the pending
    // initialisation. TearDown puts the empty platform back.
    MainMod::SetStartupPlatform({[] { return true; }, [](const char*, const char*) { return 1; }});
    MainMod::Main();
    ASSERT_TRUE(initialisationPending);
    ASSERT_NE(LoadedInstance<frmSplash>(), nullptr);
    // A probe connected after the hidden window calls the engine from inside
    // the wait, so the call below returns once both have had the event.
    class Probe final : public kyv::bus::forward::IEventSetSink
    {
    public:
        explicit Probe(EngineObject& object) : object_(object) {}
        HRESULT EvAsynchRequest(std::int32_t, std::int32_t) override
        {
            // The value of running is not used. The call itself matters, because its record lets
            // the held ClearAlarm return.
            VARIANT_BOOL running = VARIANT_FALSE;
            return object_.KT4().IsAsychRequestRunning(&running);
        }

    private:
        EngineObject& object_;
    };
    auto probeObject = Engine().CreateObject();
    Probe probe(*probeObject);
    probeObject->ConnectEvents(&probe, QStringLiteral("Probe"));
    // The start-up's completion event is sent from inside ClearAlarm, so the hidden window
    // receives it while the GUI is blocked in an engine call.
    served.On("IKT4::ClearAlarm", {S_OK,
                                   {},
                                   [this](const auto&) { served.StartupCompleted(); },
                                   [this](const FakeEngine::Calls& calls)
                                   { return Recorded(calls, "IKT4::IsAsychRequestRunning"); }});

    EXPECT_EQ(probeObject->KT4().ClearAlarm(), S_OK);
    EXPECT_TRUE(initialisationPending); // nothing of the start-up's work ran inside the call
    EXPECT_EQ(served.CountOf("IDatabase::LoadAlternativeTypes"), 0);
    // With the call over, the deferred work may run. It loads the alternative types once, ends the
    // pending state and unloads the splash.
    ASSERT_TRUE(WaitUntil([] { return !initialisationPending; }, 10000));
    EXPECT_EQ(served.CountOf("IDatabase::LoadAlternativeTypes"), 1);
    EXPECT_EQ(LoadedInstance<frmSplash>(), nullptr);
}

TEST_F(FakeOnBus, ConsoleLinesReachTheCurrentListAndNoneAfterSetListBoxZero)
{
    auto engineObject = Engine().CreateObject();
    EngineSession::Take(engineObject);
    ConsoleList list;
    General::SetConsoleList(&list);
    // The engine is given a number for the list, not the list itself. SetConsoleList(nullptr)
    // sends 0, which ends the delivery of lines.
    EXPECT_EQ(served.CallsOf("IDisplay::SetListBox").back().Input("listBox")->GetI4(),
              ConsoleLists::TokenOf(&list));
    // The character 0xB0 lies outside ASCII, so the comparison also shows that the text keeps its
    // encoding across the bus.
    served.ConsoleLine(QStringLiteral("Homing X \xB0"));
    ASSERT_TRUE(WaitUntil([&] { return list.count() == 1; }, 10000));
    EXPECT_EQ(list.Line(0), QStringLiteral("Homing X \xB0"));
    General::SetConsoleList(nullptr);
    EXPECT_EQ(served.CallsOf("IDisplay::SetListBox").back().Input("listBox")->GetI4(), 0);
    served.ConsoleLine(QStringLiteral("after"));
    kyv::com::Bstr version;
    engineObject->KT4().GetVersion(&version); // the line has arrived by the reply
    // This wait is expected to run out: for 300 ms the count has to stay at the one line that came
    // before the list was taken away.
    EXPECT_FALSE(WaitUntil([&] { return list.count() > 1; }, 300));
}

TEST_F(FakeOnBus, ANameThatCannotBeActivatedIsTheServerError)
{
    BusEngineConnection absent("Veskor.Absent");
    try
    {
        absent.CreateObject();
        // Reached only if CreateObject returns. The failure has to come as a RuntimeError, since
        // the handler below takes no other type.
        FAIL() << "created";
    }
    catch (const RuntimeError& error)
    {
        EXPECT_EQ(error.Number(), kErrServerUnavailable);
    }
}

} // namespace
