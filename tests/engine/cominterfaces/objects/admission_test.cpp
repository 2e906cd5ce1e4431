// Every method the options, stage and start-up objects serve, through the
// engine object, waiting for a board, during an inspection and in an
// emergency stop: each answers S_OK; a refused call does no work and leaves
// the values it was given; in the two busy states nothing but Home reaches
// the table.

#include "support/engine/InProcessEngine.h"

#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/Log.h"
#include "engine/machineio/legacy/DummyDriver.h"
#include "engine/machineio/legacy/XyHoming.h"
#include "engine/machineio/legacy/XyTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;

struct Position
{
    int x = 0;
    int y = 0;
    bool operator==(const Position&) const = default;
};

Position TablePosition()
{
    Position p;
    xydummy_position(&p.x, &p.y);
    return p;
}

// One call of a method served by the objects.
struct Call
{
    std::string name;
    std::function<HRESULT(CComKT4&)> call;
};

std::vector<Call> Calls()
{
    return {
        {"SetListBox", [](CComKT4& o) { return o.SetListBox(3); }},
        {"IsOffline",
         [](CComKT4& o)
         {
             VARIANT_BOOL v = 7;
             return o.IsOffline(&v);
         }},
        {"CheckPLCProgramIsValid", [](CComKT4& o) { return o.CheckPLCProgramIsValid(); }},
        {"LoadAlternativeTypes", [](CComKT4& o) { return o.LoadAlternativeTypes(); }},
        {"IsPyramidFileEnabled",
         [](CComKT4& o)
         {
             VARIANT_BOOL v = 7;
             return o.IsPyramidFileEnabled(&v);
         }},
        {"GetProXMLValues",
         [](CComKT4& o)
         {
             Variant tags, values;
             return o.GetProXMLValues(&tags, &values);
         }},
        {"GeneralLog", [](CComKT4& o) { return o.GeneralLog(Bstr("f"), 0, Bstr("t")); }},
        {"GetGeneralLogLevel",
         [](CComKT4& o)
         {
             int v = 0;
             return o.GetGeneralLogLevel(&v);
         }},
        {"SetGeneralLogLevel", [](CComKT4& o) { return o.SetGeneralLogLevel(LOG_LEVEL_GENERAL); }},
        {"GetInspGraphicsMode",
         [](CComKT4& o)
         {
             ::GraphicsMode v{};
             return o.GetInspGraphicsMode(&v);
         }},
        {"SetInspGraphicsMode",
         [](CComKT4& o) { return o.SetInspGraphicsMode(static_cast<::GraphicsMode>(2)); }},
        {"GetMaxAllowedErrors",
         [](CComKT4& o)
         {
             int v = 9;
             return o.GetMaxAllowedErrors(&v);
         }},
        {"GetMaxSavedErrorImages",
         [](CComKT4& o)
         {
             int v = 0;
             return o.GetMaxSavedErrorImages(&v);
         }},
        {"SetMaxSavedErrorImages", [](CComKT4& o) { return o.SetMaxSavedErrorImages(12); }},
        {"GetSetAOFEnabled",
         [](CComKT4& o)
         {
             VARIANT_BOOL v = 0;
             return o.GetSetAOFEnabled(&v, VARIANT_FALSE);
         }},
        {"Move",
         [](CComKT4& o)
         {
             int x = 0, y = 0;
             return o.Move(kyvE, kyvTiny, kyvAlwaysMoveStage, &x, &y);
         }},
        {"StartPan", [](CComKT4& o) { return o.StartPan(kyvE); }},
        {"Home", [](CComKT4& o) { return o.Home(); }},
        {"ReInitialise", [](CComKT4& o) { return o.ReInitialise(); }},
        {"GetAccelerations",
         [](CComKT4& o)
         {
             double x = 0, y = 0;
             return o.GetAccelerations(&x, &y);
         }},
        {"SetAccelerations", [](CComKT4& o) { return o.SetAccelerations(3.0, 1.5); }},
        {"AreLimitsEnabled",
         [](CComKT4& o)
         {
             VARIANT_BOOL v = 0;
             return o.AreLimitsEnabled(&v);
         }},
        {"GetXYCoordinates",
         [](CComKT4& o)
         {
             int a = 0, b = 0, c = 0, d = 0;
             return o.GetXYCoordinates(&a, &b, &c, &d);
         }},
        {"GetXYTableHome",
         [](CComKT4& o)
         {
             VARIANT_BOOL v = 0;
             return o.GetXYTableHome(&v);
         }},
        {"EnableXYTable", [](CComKT4& o) { return o.EnableXYTable(VARIANT_TRUE); }},
        {"SetCrosshairState", [](CComKT4& o) { return o.SetCrosshairState(VARIANT_FALSE); }},
        {"HomeZAxis", [](CComKT4& o) { return o.HomeZAxis(); }},
        {"MoveToRealPoint", [](CComKT4& o) { return o.MoveToRealPoint(5000, 6000); }},
    };
}

class ObjectsAdmission : public ::testing::Test
{
protected:
    static void SetState(int state) { TheControl()->SystemState().SetState(state, 0); }
    // Waits until no asynchronous request runs, first stopping every one
    // when `stop` (a pan runs until stopped).
    static void WaitForRequests(bool stop)
    {
        for (int slot = 0; stop && TheControl()->StopAsynchRequest(slot) != 1; ++slot)
        {
        }
        for (int i = 0; i < 2000 && TheControl()->IsAsynchRequestRunning(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(TheControl()->IsAsynchRequestRunning());
    }

    kyv::testing::InProcessEngine engine_;
};

TEST_F(ObjectsAdmission, EveryMethodAnswersOkInEveryStateAndOnlyHomeWorksWhenBusy)
{
    for (const int state : {kStateWaitingForBoard, kStateMachineInUse, kStateEmergencyStop})
    {
        SCOPED_TRACE(state);
        for (const Call& c : Calls())
        {
            SCOPED_TRACE(c.name);
            SetState(state);
            xydummy_move_abs(1234, 5678);
            EXPECT_EQ(c.call(engine_.Object()), S_OK);
            WaitForRequests(true);
            // Home is admitted in every state (below): stopped at once here,
            // how far its table got depends on how soon the stop came.
            if (state != kStateWaitingForBoard && c.name != "Home")
            {
                EXPECT_EQ(TablePosition(), (Position{1234, 5678}));
            }
        }
        // Home is admitted in any state and ends; the table is homed again
        // unless the emergency stop holds it (the tries then run out).
        SetState(state);
        set_xy_home_status(-1);
        EXPECT_EQ(engine_.Object().Home(), S_OK);
        WaitForRequests(false);
        EXPECT_EQ(get_xy_home_status(), state == kStateEmergencyStop ? -1 : 0);
    }
}

TEST_F(ObjectsAdmission, RefusedCallsDoNoWorkAndLeaveWhatTheyWereGiven)
{
    for (const int state : {kStateMachineInUse, kStateEmergencyStop})
    {
        SCOPED_TRACE(state);
        SetState(state);
        // Ready states only: refused, the setting and the texts stay.
        char before[sizeof xy_table_settings().acceleration_x];
        std::memcpy(before, xy_table_settings().acceleration_x, sizeof before);
        EXPECT_EQ(engine_.Object().SetAccelerations(9.0, 9.0), S_OK);
        EXPECT_STREQ(xy_table_settings().acceleration_x, before);
        EXPECT_EQ(engine_.Object().SetMaxSavedErrorImages(99), S_OK);
        EXPECT_NE(error_image_settings().maxSavedImages, 99);
        // Idle only: the step is not reported.
        int moveX = 0, moveY = 0;
        EXPECT_EQ(engine_.Object().Move(kyvE, kyvLarge, kyvAlwaysMoveStage, &moveX, &moveY), S_OK);
        EXPECT_EQ(moveX, 0);
        EXPECT_EQ(moveY, 0);
    }
}

} // namespace
