// The engine object passes every IKT4 method it does not answer itself on to
// the IKT4 implementation object, with the interface's conversions, and
// answers S_OK whatever the object answered.

#include "support/engine/EngineStartupFixture.h"

#include "engine/comobject/ComKT4.h"
#include "engine/comobject/operations/InstallImplementation.h"
#include "engine/comobject/operations/ParameterConversions.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/InspectAllResults.h"
#include "engine/frame/control/SystemState.h"
#include "support/ComArrays.h"
#include "support/engine/IdleKT4.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;

// Records each call with its arguments as one line, answers 5 ("refused")
// for everything, and writes only what the test asks for. Its start-up
// request leaves the machine waiting for boards, as the engine's own does, so
// that every call is admitted.
class RecordingKT4 : public IdleKT4
{
public:
    using IdleKT4::IdleKT4;
    using Ints = std::vector<std::int32_t>;
    using Texts = std::vector<std::string>;

    static inline std::mutex mutex;
    static inline std::vector<std::string> calls;
    static inline InspectAllResults lists;
    // Written by the request starts; nothing is written when unset.
    static inline std::optional<int> requestId;
    static inline std::optional<int> applicationMode;

    static void Install()
    {
        calls.clear();
        requestId.reset();
        applicationMode.reset();
        lists = {};
        kyv::comobject::InstallImplementation<RecordingKT4>();
    }
    static std::vector<std::string> Calls()
    {
        std::lock_guard lock(mutex);
        return calls;
    }

    int SubmitStartupRequest() override
    {
        Control()->SystemState().SetState(kStateWaitingForBoard, 0);
        return 0;
    }
    int SetInspectionMode(int mode, int rail, CRequestGuard&) override
    {
        return Record("SetInspectionMode " + std::to_string(mode) + " " + std::to_string(rail));
    }
    int SetInspectionModeOpto(int mode, CRequestGuard&) override
    {
        return Record("SetInspectionModeOpto " + std::to_string(mode));
    }
    // A client's board inspection is never the automatic one (0).
    int StartInspectBoard(int* id, CRequestGuard&) override
    {
        WriteId(id);
        return Record("StartInspectBoard " + std::to_string(false));
    }
    int StartInspectAllOfDeviceType(const std::string& type, int* id, CRequestGuard&) override
    {
        WriteId(id);
        return Record("StartInspectAllOfDeviceType [" + type + "]");
    }
    int GetInspectAllResults(Texts* designators, Texts* deviceTypes, Ints* heights, Ints* areas,
                             Ints* volumes, Ints* xOffsets, Ints* yOffsets,
                             Texts* errorTexts) override
    {
        *designators = lists.designators;
        *deviceTypes = lists.deviceTypes;
        *heights = lists.heights;
        *areas = lists.areas;
        *volumes = lists.volumes;
        *xOffsets = lists.xOffsets;
        *yOffsets = lists.yOffsets;
        *errorTexts = lists.errorTexts;
        return Record("GetInspectAllResults");
    }
    int StartRandR(bool shift, int iterations, int* id, CRequestGuard&) override
    {
        WriteId(id);
        return Record("StartRandR " + std::to_string(shift) + " " + std::to_string(iterations));
    }
    // Its code is the client's answer (a refused script path answers
    // E_INVALIDARG): the one method whose body answers 0 here.
    int StartRandRScript(const std::string& file, int* id, CRequestGuard&) override
    {
        WriteId(id);
        Record("StartRandRScript [" + file + "]");
        return 0;
    }
    int GetSystemInformation() override { return Record("GetSystemInformation"); }
    int SetMessagePipeAsActive() override { return Record("SetMessagePipeAsActive"); }
    int GetApplicationMode(int* mode) override
    {
        if (applicationMode)
            *mode = *applicationMode;
        return Record("GetApplicationMode");
    }
    int SetApplicationMode(int mode) override
    {
        return Record("SetApplicationMode " + std::to_string(mode));
    }
    int MessagePipeResponse(int response) override
    {
        return Record("MessagePipeResponse " + std::to_string(response));
    }
    int MessagePipeBigResponse(int response) override
    {
        return Record("MessagePipeBigResponse " + std::to_string(response));
    }

private:
    static int Record(const std::string& line)
    {
        std::lock_guard lock(mutex);
        calls.push_back(line);
        return 5;
    }
    static void WriteId(int* id)
    {
        if (requestId)
            *id = *requestId;
    }
};

class KT4Forwarding : public kyv::testing::EngineStartupTest
{
protected:
    KT4Forwarding()
    {
        RecordingKT4::Install();
        WriteInstallation();
    }
    ~KT4Forwarding() override
    {
        object_.ReleaseKT4();
        kyv::comobject::RemoveImplementation<RecordingKT4>();
    }
};

// The lists a variable holds, read with the forwarders' conversions.
constexpr auto IntsOf = [](const Variant& variable)
{ return kyv::comobject::convert::Ints(variable); };
constexpr auto TextsOf = [](const Variant& variable)
{ return kyv::comobject::convert::Texts(variable); };

TEST_F(KT4Forwarding, EveryMethodReachesTheImplementationObjectAndAnswersOk)
{
    ASSERT_EQ(Start(), kyvOK);
    std::int32_t id = 0;
    ::ApplicationMode mode = AppPaste;
    // The object answers 5 to every call; the engine object still answers
    // S_OK.
    const std::vector<std::pair<std::function<HRESULT()>, std::string>> cases = {
        {[&] { return object_.SetInspectionMode(kyvInPassThrough, kyvTwo); },
         "SetInspectionMode " + std::to_string(kyvInPassThrough) + " " + std::to_string(kyvTwo)},
        {[&] { return object_.SetInspectionModeOpto(kyvInPassThrough); },
         "SetInspectionModeOpto " + std::to_string(kyvInPassThrough)},
        {[&] { return object_.StartInspectBoard(&id); }, "StartInspectBoard 0"},
        {[&] { return object_.StartInspectAllOfDeviceType(Bstr("pa_0805"), &id); },
         "StartInspectAllOfDeviceType [pa_0805]"},
        {[&] { return object_.StartRandR(VARIANT_TRUE, 12, &id); }, "StartRandR 1 12"},
        // Only VARIANT_TRUE (-1) is true.
        {[&] { return object_.StartRandR(1, 3, &id); }, "StartRandR 0 3"},
        {[&] { return object_.StartRandRScript(Bstr("scripts\\rr.txt"), &id); },
         "StartRandRScript [scripts\\rr.txt]"},
        {[&] { return object_.StartRandRScript(Bstr(""), &id); }, "StartRandRScript []"},
        {[&] { return object_.GetSystemInformation(); }, "GetSystemInformation"},
        {[&] { return object_.SetMessagePipeAsActive(); }, "SetMessagePipeAsActive"},
        {[&] { return object_.GetApplicationMode(&mode); }, "GetApplicationMode"},
        {[&] { return object_.SetApplicationMode(AppGlue); },
         "SetApplicationMode " + std::to_string(AppGlue)},
        {[&] { return object_.MessagePipeResponse(kyvMsgRespYes); },
         "MessagePipeResponse " + std::to_string(kyvMsgRespYes)},
        {[&] { return object_.MessagePipeBigResponse(70000); }, "MessagePipeBigResponse 70000"},
        {[&]
         {
             Variant none;
             return object_.GetInspectAllResults(&none, &none, &none, &none, &none, &none, &none,
                                                 &none);
         },
         "GetInspectAllResults"},
    };
    for (const auto& [call, line] : cases)
    {
        EXPECT_EQ(call(), S_OK) << line;
        ASSERT_FALSE(RecordingKT4::Calls().empty());
        EXPECT_EQ(RecordingKT4::Calls().back(), line);
    }
    EXPECT_EQ(RecordingKT4::Calls().size(), cases.size());
}

TEST_F(KT4Forwarding, OutValuesAreCopiedFromWhatTheObjectWrote)
{
    ASSERT_EQ(Start(), kyvOK);
    // Nothing written: a request start leaves -1, GetApplicationMode the
    // "no value" GetSystemState also copies out (0).
    std::int32_t id = 7;
    EXPECT_EQ(object_.StartRandRScript(Bstr("x"), &id), S_OK);
    EXPECT_EQ(id, -1);
    id = 7;
    EXPECT_EQ(object_.StartInspectAllOfDeviceType(Bstr("r"), &id), S_OK);
    EXPECT_EQ(id, -1);
    ::ApplicationMode mode = AppHoles;
    EXPECT_EQ(object_.GetApplicationMode(&mode), S_OK);
    EXPECT_EQ(mode, 0);

    RecordingKT4::requestId = 4;
    RecordingKT4::applicationMode = AppWave;
    EXPECT_EQ(object_.StartRandR(VARIANT_FALSE, 1, &id), S_OK);
    EXPECT_EQ(id, 4);
    EXPECT_EQ(object_.GetApplicationMode(&mode), S_OK);
    EXPECT_EQ(mode, AppWave);
    // No place for the value: nothing is copied, and nothing fails.
    EXPECT_EQ(object_.StartInspectBoard(nullptr), S_OK);
    EXPECT_EQ(object_.GetApplicationMode(nullptr), S_OK);
}

TEST_F(KT4Forwarding, TheInspectAllListsGoIntoTheirVariablesEnlargedNeverShrunk)
{
    RecordingKT4::lists = {{11, 12},
                           {21, 22},
                           {31, 32},
                           {-41, 42},
                           {51, -52},
                           {"R1", "C2"},
                           {"pa_0603", "pa_0805"},
                           {"", "<Area."}};
    ASSERT_EQ(Start(), kyvOK);
    using kyv::testing::Ints;
    using kyv::testing::Texts;
    // Argument order: designators, device types, height, area, volume, X,
    // Y, error texts.
    Variant refDes, types, errors;       // empty: exactly one entry per record
    Variant height = Ints({9, 9, 9, 9}); // longer: keeps its length and its tail
    Variant area = Ints({});             // an empty array grows
    Variant volume = Variant::I4(5);     // not an array: left as it was
    Variant x, y;
    Variant longerTexts = Texts({"a", "b", "c"});
    ASSERT_EQ(
        object_.GetInspectAllResults(&refDes, &types, &height, &area, &volume, &x, &y, &errors),
        S_OK);
    EXPECT_EQ(TextsOf(refDes), (std::vector<std::string>{"R1", "C2"}));
    EXPECT_EQ(TextsOf(types), (std::vector<std::string>{"pa_0603", "pa_0805"}));
    EXPECT_EQ(IntsOf(height), (std::vector<std::int32_t>{11, 12, 9, 9}));
    EXPECT_EQ(IntsOf(area), (std::vector<std::int32_t>{21, 22}));
    EXPECT_EQ(volume.Type(), kyv::com::VT_I4);
    EXPECT_EQ(IntsOf(x), (std::vector<std::int32_t>{-41, 42}));
    EXPECT_EQ(IntsOf(y), (std::vector<std::int32_t>{51, -52}));
    EXPECT_EQ(TextsOf(errors), (std::vector<std::string>{"", "<Area."}));

    ASSERT_EQ(object_.GetInspectAllResults(nullptr, &longerTexts, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, nullptr),
              S_OK);
    EXPECT_EQ(TextsOf(longerTexts), (std::vector<std::string>{"pa_0603", "pa_0805", "c"}));
}

TEST_F(KT4Forwarding, BeforeInitialisationEveryForwardedMethodFails)
{
    std::int32_t id = 3;
    EXPECT_EQ(object_.StartRandR(VARIANT_TRUE, 1, &id), E_FAIL);
    EXPECT_EQ(id, 3);
    EXPECT_EQ(object_.GetSystemInformation(), E_FAIL);
    EXPECT_TRUE(RecordingKT4::Calls().empty());
}

} // namespace
