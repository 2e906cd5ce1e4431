// The fake engine the GUI tests use: its default answers, its scripts, what
// it records, and the event sequences it raises.

#include "GuiTest.h"

#include "Veskor/VeskorEventBases.h"
#include "Veskor/VeskorRecording.h"
#include "gui/runtime/engine/EngineObject.h"

using namespace gui;
using guitest::GuiTest;
using guitest::Out;
using guitest::OutI4;

namespace
{

// The tests call the fake engine through its interfaces, as the GUI does, and check return codes,
// output parameters and the recorded calls. Outputs are given a known value beforehand, so it
// shows whether a call wrote to them or left them alone. Scripts set by method name replace the
// default answers. Events take the other way: the engine raises them, the connection queues them,
// and ProcessEvents hands them to the connected sink.
class FakeEngineTest : public GuiTest
{
};

// Turns three kinds of event into short texts in one list, so their order across kinds can be
// compared too.
class StateLog final : public kyv::bus::forward::IEventSetSink
{
public:
    HRESULT EvStateChange(::SystemState state, ::Alarm cause) override
    {
        seen.push_back("state " + std::to_string(state) + "/" + std::to_string(cause));
        return S_OK;
    }
    HRESULT EvComponentFail(::Errors error, const kyv::com::Bstr& location,
                            const kyv::com::Bstr& partNumber) override
    {
        seen.push_back("fail " + std::to_string(error) + " " + location.str() + " " +
                       partNumber.str());
        return S_OK;
    }
    HRESULT EvAsynchRequest(std::int32_t requestId, std::int32_t cause) override
    {
        seen.push_back("request " + std::to_string(requestId) + "/" + std::to_string(cause));
        return S_OK;
    }
    std::vector<std::string> seen;
};

TEST_F(FakeEngineTest, WithoutAScriptItAnswersAsARefusedRequest)
{
    IKT4& kt4 = engine;
    kyv::com::Bstr version("untouched");
    EXPECT_EQ(kt4.GetVersion(&version), S_OK);
    EXPECT_EQ(version.str(), "untouched");
    // Preset to 7 so that the -1 is seen to be written by the call. Both start calls write it,
    // although one returns 5 and the other S_OK; outputs that are not request numbers keep the
    // caller's value.
    std::int32_t requestId = 7;
    EXPECT_EQ(kt4.StartInspectBoard(&requestId), 5);
    EXPECT_EQ(requestId, -1);
    requestId = 7;
    EXPECT_EQ(kt4.StartRandR(VARIANT_TRUE, 3, &requestId), S_OK);
    EXPECT_EQ(requestId, -1);
    ICalibration& calibration = engine;
    std::int32_t vendor = 9;
    EXPECT_EQ(calibration.GetRefPlaneVendor(&vendor), S_OK);
    EXPECT_EQ(vendor, 9);
}

TEST_F(FakeEngineTest, RecordsEveryCallWithItsInputsInOrder)
{
    IKT4& kt4 = engine;
    IDatabase& database = engine;
    kt4.SetInspectionMode(kyvAutomatic, kyvBoth);
    // Filled before the call, because the parameter goes both ways: it is recorded as an input
    // with "R1" and also listed among the wanted outputs.
    kyv::com::Variant locations(kyv::com::Bstr("R1"));
    database.GetAssociatedLocations(kyv::com::Bstr("C12"), kyvLocation, kyvTrained, &locations);
    EXPECT_EQ(engine.CallNames(), (std::vector<std::string>{"IKT4::SetInspectionMode",
                                                            "IDatabase::GetAssociatedLocations"}));
    const auto calls = engine.RecordedCalls();
    // Inputs are looked up by parameter name, and enum values are recorded as 32-bit integers.
    EXPECT_EQ(calls[0].Input("mode")->GetI4(), kyvAutomatic);
    EXPECT_EQ(calls[0].Input("Rail")->GetI4(), kyvBoth);
    EXPECT_EQ(calls[1].Input("descriptor")->GetBstr().str(), "C12");
    EXPECT_EQ(calls[1].Input("locations")->GetBstr().str(), "R1"); // [in,out]: its input
    EXPECT_EQ(calls[1].WantedOutputs(), (std::vector<std::string>{"locations"}));
}

TEST_F(FakeEngineTest, ScriptsAnswerOnceThenAlways)
{
    IKT4& kt4 = engine;
    engine.Returns("IKT4::GetVersion", {Out("versionNumber", "always")});
    // Set after the lasting answer but used before it, and for one call only.
    engine.Once("IKT4::GetVersion", {E_NOTIMPL, {Out("versionNumber", "once")}, {}, {}});
    kyv::com::Bstr version;
    EXPECT_EQ(kt4.GetVersion(&version), E_NOTIMPL);
    // The scripted output is written even though the call returns a failure code.
    EXPECT_EQ(version.str(), "once");
    EXPECT_EQ(kt4.GetVersion(&version), S_OK);
    EXPECT_EQ(version.str(), "always");
    // An output of another type than its parameter's is not written.
    engine.Returns("IKT4::GetVersion", {OutI4("versionNumber", 3)});
    EXPECT_EQ(kt4.GetVersion(&version), S_OK);
    // Still the text from the call before, since the integer was not written; the call itself
    // succeeds.
    EXPECT_EQ(version.str(), "always");
    int acted = 0;
    // The action runs during the call and holds acted by reference, so acted must live as long as
    // the script can be called.
    engine.On("IKT4::ClearAlarm", {S_OK, {}, [&](const auto&) { ++acted; }, {}});
    kt4.ClearAlarm();
    EXPECT_EQ(acted, 1);
}

TEST_F(FakeEngineTest, EventSequencesReachTheGuiInOrder)
{
    auto object = Engine().CreateObject();
    StateLog log;
    object->ConnectEvents(&log, QStringLiteral("frmTheKT4"));
    engine.InspectionWithErrorOnBoard(kyvActionOnFailure);
    engine.ComponentFailBurst(2);
    engine.EmergencyStop(kyvDoorOpen);
    engine.StartupCompleted();
    engine.RequestEnded(12, 3);
    guitest::ProcessEvents();
    // The inspection gives the first three states, the burst of 2 the failures R1 and R2, the stop
    // state 32/2, the startup request 0/0, and the last call 12/3.
    EXPECT_EQ(log.seen, (std::vector<std::string>{"state 1/0", "state 16/0", "state 2/16",
                                                  "fail 256 R1 P1", "fail 256 R2 P2", "state 32/2",
                                                  "request 0/0", "request 12/3"}));
}

TEST_F(FakeEngineTest, AnObjectMayOutliveItsConnection)
{
    // A window or the session may still hold its object when the connection
    // ends: what was queued is dropped with the connection, and the object
    // still disconnects and goes without touching a freed hub.
    auto object = Engine().CreateObject();
    StateLog log;
    object->ConnectEvents(&log, QStringLiteral("frmTheKT4"));
    // Raised but not processed, so the event is still waiting when the connection goes.
    engine.EmergencyStop(kyvDoorOpen);
    connection.reset();
    guitest::ProcessEvents();
    EXPECT_TRUE(log.seen.empty());
    // Nothing is checked from here on: disconnecting, connecting and releasing without a
    // connection only have to run through.
    object->ConnectEvents(nullptr, {});
    object->ConnectEvents(&log, QStringLiteral("frmTheKT4"));
    // The log is declared after the object and would be destroyed first; releasing the object here
    // lets it go while its sink still exists.
    object.reset();
}

} // namespace
