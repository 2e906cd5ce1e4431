// An interface served in part, through the engine object: the generated
// forwarder hands each kind of parameter to the bodies the object gives and
// writes their outputs back, a refused request leaves the passed values, and
// every method the object gives no body answers "not implemented" in every
// state, as does every method of an interface with no object at all.

#include "support/engine/EngineStartupFixture.h"

#include "Veskor/IColourOperations.h"
#include "Veskor/IOptionsOperations.h"
#include "engine/comobject/operations/InstallImplementation.h"
#include "engine/comobject/operations/ParameterConversions.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/log/Log.h"
#include "engine/frame/log/LogState.h"
#include "support/engine/IdleKT4.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;

// Records each body's arguments as one line and answers with outputs of its
// own; gives no body to any other IOptions method.
class PartialOptions : public kyv::comobject::IOptionsOperations
{
public:
    using IOptionsOperations::IOptionsOperations;

    static inline std::mutex mutex;
    static inline std::vector<std::string> calls;

    int GetInspGraphicsMode(int* mode) override
    {
        *mode = 3;
        return Record("GetInspGraphicsMode");
    }
    int GetSetViewReducers(int* x, int* y, int* borderX, int* borderY, bool set) override
    {
        Record("GetSetViewReducers " + std::to_string(*x) + " " + std::to_string(*y) + " " +
               std::to_string(*borderX) + " " + std::to_string(*borderY) + " " +
               std::to_string(set));
        ++*x;
        ++*y;
        ++*borderX;
        ++*borderY;
        return 0;
    }
    int GetSetReverseLogicMode(bool* enabled, bool set) override
    {
        Record("GetSetReverseLogicMode " + std::to_string(*enabled) + " " + std::to_string(set));
        *enabled = !*enabled;
        return 0;
    }
    int GeneralLog(const std::string& function, int indent, const std::string& text) override
    {
        return Record("GeneralLog [" + function + "] " + std::to_string(indent) + " [" + text +
                      "]");
    }
    int GetAutoBridgeXMLValues(Variant* tags, Variant* values) override
    {
        Record("GetAutoBridgeXMLValues " + std::to_string(values->Type()));
        *tags = Variant(Bstr("Active"));
        return 0;
    }
    // Lists that are only written: the body starts from empty lists.
    int GetProXMLValues(std::vector<std::string>* tags, std::vector<std::string>* values) override
    {
        Record("GetProXMLValues " + std::to_string(tags->size() + values->size()));
        *tags = {"Active", ""};
        *values = {"TRUE", ""};
        return 0;
    }

    static std::vector<std::string> Calls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }

private:
    static int Record(const std::string& line)
    {
        std::lock_guard lock(mutex);
        calls.push_back(line);
        return 0;
    }
};

// The engine's start-up leaves the machine waiting for boards.
class WaitingKT4 : public IdleKT4
{
public:
    using IdleKT4::IdleKT4;
    int SubmitStartupRequest() override
    {
        Control()->SystemState().SetState(kStateWaitingForBoard, 0);
        return 0;
    }
};

class PartialInterface : public kyv::testing::EngineStartupTest
{
protected:
    PartialInterface()
    {
        PartialOptions::calls.clear();
        kyv::comobject::InstallImplementation<WaitingKT4>();
        kyv::comobject::InstallImplementation<PartialOptions>();
        TheGeneralLogSettings().crashArguments = true;
        ClearLogHistory();
        WriteInstallation();
    }
    ~PartialInterface() override
    {
        object_.ReleaseKT4();
        kyv::comobject::RemoveImplementation<PartialOptions>();
        kyv::comobject::RemoveImplementation<WaitingKT4>();
        ResetGeneralLogForTesting();
    }

    static void SetState(int state) { TheControl()->SystemState().SetState(state, 0); }
    static bool LogHas(const std::string& text)
    {
        std::ostringstream log;
        WriteLogHistory(log);
        return log.str().find(text) != std::string::npos;
    }
};

TEST_F(PartialInterface, BodiesGetTheEnginesValuesAndTheirOutputsGoBack)
{
    ASSERT_EQ(Start(), kyvOK);
    ::GraphicsMode mode{};
    EXPECT_EQ(object_.GetInspGraphicsMode(&mode), S_OK);
    EXPECT_EQ(mode, 3);

    std::int32_t x = 1, y = 2, borderX = 3, borderY = -4;
    EXPECT_EQ(object_.GetSetViewReducers(&x, &y, &borderX, &borderY, VARIANT_TRUE), S_OK);
    EXPECT_EQ((std::vector<int>{x, y, borderX, borderY}), (std::vector<int>{2, 3, 4, -3}));

    // A flag is true only as -1, both ways.
    VARIANT_BOOL enabled = VARIANT_TRUE;
    EXPECT_EQ(object_.GetSetReverseLogicMode(&enabled, 1), S_OK);
    EXPECT_EQ(enabled, VARIANT_FALSE);
    enabled = 1;
    EXPECT_EQ(object_.GetSetReverseLogicMode(&enabled, VARIANT_FALSE), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);

    EXPECT_EQ(object_.GeneralLog(Bstr("frmX::Load"), 1, Bstr("50% done")), S_OK);

    // A variant goes in as it came and comes back as the body left it.
    Variant tags;
    Variant values = Variant::I4(7);
    EXPECT_EQ(object_.GetAutoBridgeXMLValues(&tags, &values), S_OK);
    EXPECT_EQ(tags, Variant(Bstr("Active")));
    EXPECT_EQ(values, Variant::I4(7));

    // Text lists: an empty variable receives the list; what came in is not read.
    Variant proTags;
    Variant proValues;
    EXPECT_EQ(object_.GetProXMLValues(&proTags, &proValues), S_OK);
    EXPECT_EQ(kyv::comobject::convert::Texts(proTags), (std::vector<std::string>{"Active", ""}));
    EXPECT_EQ(kyv::comobject::convert::Texts(proValues), (std::vector<std::string>{"TRUE", ""}));
    EXPECT_EQ(object_.GetProXMLValues(&proTags, &proValues), S_OK);
    // No place for an output: the body still gets one, nothing is copied.
    EXPECT_EQ(object_.GetInspGraphicsMode(nullptr), S_OK);

    EXPECT_EQ(PartialOptions::Calls(),
              (std::vector<std::string>{"GetInspGraphicsMode", "GetSetViewReducers 1 2 3 -4 1",
                                        "GetSetReverseLogicMode 1 0", "GetSetReverseLogicMode 0 0",
                                        "GeneralLog [frmX::Load] 1 [50% done]",
                                        "GetAutoBridgeXMLValues " + std::to_string(kyv::com::VT_I4),
                                        "GetProXMLValues 0", "GetProXMLValues 0",
                                        "GetInspGraphicsMode"}));
}

TEST(ListParameters, AVariableWithoutAListOfTheElementTypeReadsAsEmpty)
{
    using kyv::comobject::convert::Ints;
    using kyv::comobject::convert::Texts;
    kyv::com::SafeArray ints(kyv::com::VT_I4, 1);
    ints.Set(0, Variant::I4(4));
    kyv::com::SafeArray texts(kyv::com::VT_BSTR, 1);
    texts.Set(0, Variant(Bstr("a")));
    EXPECT_TRUE(Texts(Variant()).empty());
    EXPECT_TRUE(Texts(Variant(Bstr("a"))).empty());
    EXPECT_TRUE(Texts(Variant(ints)).empty());
    EXPECT_TRUE(Ints(Variant::I4(4)).empty());
    EXPECT_TRUE(Ints(Variant(texts)).empty());
    EXPECT_EQ(Texts(Variant(texts)), std::vector<std::string>{"a"});
    EXPECT_EQ(Ints(Variant(ints)), std::vector<std::int32_t>{4});
}

TEST_F(PartialInterface, ARefusedRequestDoesNoWorkAndLeavesThePassedValue)
{
    ASSERT_EQ(Start(), kyvOK);
    SetState(kStateMachineInUse); // GetSetReverseLogicMode is for the ready states
    VARIANT_BOOL enabled = VARIANT_TRUE;
    EXPECT_EQ(object_.GetSetReverseLogicMode(&enabled, VARIANT_TRUE), S_OK);
    EXPECT_EQ(enabled, VARIANT_TRUE);
    EXPECT_TRUE(PartialOptions::Calls().empty());
}

// A colour object that serves none of the interface's methods.
class EmptyColour : public kyv::comobject::IColourOperations
{
public:
    using IColourOperations::IColourOperations;
};

TEST_F(PartialInterface, AMethodWithoutABodyIsNotImplementedInEveryState)
{
    kyv::comobject::InstallImplementation<EmptyColour>();
    ASSERT_EQ(Start(), kyvOK);
    for (const int state : {kStateWaitingForBoard, kStateMachineInUse, kStateEmergencyStop})
    {
        SCOPED_TRACE(state);
        SetState(state);
        VARIANT_BOOL logEnabled = 5;
        EXPECT_EQ(object_.IsLogEnabled(&logEnabled), E_NOTIMPL);
        EXPECT_EQ(logEnabled, 5);
        EXPECT_EQ(object_.SetLogEnabled(VARIANT_TRUE), E_NOTIMPL); // ready states only
        EXPECT_EQ(object_.ResetBoardCounter(), E_NOTIMPL);
        // An interface whose object serves none of its methods.
        Bstr status("unchanged");
        EXPECT_EQ(object_.GetTrainingStatus(&status), E_NOTIMPL);
        EXPECT_EQ(status, Bstr("unchanged"));
    }
    EXPECT_TRUE(LogHas("IOptions::SetLogEnabled: not built"));
    EXPECT_TRUE(LogHas("IColour::GetTrainingStatus: not built"));
    EXPECT_TRUE(PartialOptions::Calls().empty());
    kyv::comobject::RemoveImplementation<EmptyColour>();
}

} // namespace
