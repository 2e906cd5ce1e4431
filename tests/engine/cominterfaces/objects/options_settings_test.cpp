// The options object's board options, reverse logic, view reducers, CAD
// remake type, automatic-bridging values, the older diagnostics log and the
// time-stamp file, through the engine object.

#include "support/engine/InProcessEngine.h"

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/comobject/operations/ParameterConversions.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/OlderLog.h"
#include "engine/frame/legacy/TimingUtilities.h"
#include "engine/inspection/legacy/board/ScanContext.h"
#include "engine/results/legacy/verdict/BoardLimits.h"
#include "platform/com/Conversions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using kyv::com::Bstr;
using kyv::com::Variant;

// Sets options through the engine object and checks each one where it lands: in the call's own
// read-back, in engine state reached by free functions, or in a file on disk. The fixture builds
// an in-process engine for each test and puts the control into the waiting-for-board state before
// the test body runs. Files are read whole through their older-style path, and one that cannot be
// opened reads as empty text, so the searches for its content fail instead of throwing.
std::string ReadNative(const std::string& olderPath)
{
    std::ifstream file(kyv::paths::ToNative(olderPath), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class OptionsSettings : public ::testing::Test
{
protected:
    // Members are constructed before this body runs, so the engine already exists when
    // TheControl() is used.
    OptionsSettings() { TheControl()->SystemState().SetState(kStateWaitingForBoard, 0); }

    // Must stay declared above object_, which is bound to a reference taken from it.
    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

TEST_F(OptionsSettings, ViewReducersAreClampedToTenThousand)
{
    int reducerX = 20000, reducerY = -5, borderX = 3, borderY = 4;
    // The last argument chooses set, and the values taken come back through the same pointers:
    // 20000 becomes 10000, -5 becomes 0, and 3 and 4 pass unchanged.
    ASSERT_EQ(object_.GetSetViewReducers(&reducerX, &reducerY, &borderX, &borderY, VARIANT_TRUE),
              S_OK);
    EXPECT_EQ(reducerX, 10000);
    EXPECT_EQ(reducerY, 0);
    EXPECT_EQ(borderX, 3);
    EXPECT_EQ(borderY, 4);
    // The scales file's "r" and "B" lines are checked on the simulated
    // machine, where the engine's scales link saves it.

    // Without set the values come back whatever went in.
    reducerX = reducerY = borderX = borderY = 77;
    // 77 lies inside the range, so had the call taken it as a new value it would come back as 77.
    ASSERT_EQ(object_.GetSetViewReducers(&reducerX, &reducerY, &borderX, &borderY, VARIANT_FALSE),
              S_OK);
    EXPECT_EQ(reducerX, 10000);
    EXPECT_EQ(borderY, 4);
}

TEST_F(OptionsSettings, BoardOptionsLoggingLimitAndReverseLogic)
{
    ASSERT_EQ(object_.SetLogEnabled(VARIANT_TRUE), S_OK);
    VARIANT_BOOL on = VARIANT_FALSE;
    ASSERT_EQ(object_.IsLogEnabled(&on), S_OK);
    EXPECT_EQ(on, VARIANT_TRUE);
    ASSERT_EQ(object_.SetLogEnabled(VARIANT_FALSE), S_OK);
    ASSERT_EQ(object_.IsLogEnabled(&on), S_OK);
    EXPECT_EQ(on, VARIANT_FALSE);

    int limit = 0;
    ASSERT_EQ(object_.SetMaxAllowedErrors(12), S_OK);
    get_board_options(nullptr, nullptr, &limit);
    EXPECT_EQ(limit, 12);
    // 0 is no limit: one more than the elements of the panel (none loaded).
    ASSERT_EQ(object_.SetMaxAllowedErrors(0), S_OK);
    // With no elements loaded the sum is 0 + 1 = 1.
    get_board_options(nullptr, nullptr, &limit);
    EXPECT_EQ(limit, 1);

    VARIANT_BOOL reverse = VARIANT_TRUE;
    // VARIANT_TRUE is -1, while the engine's field has to hold 1, so the flag is converted and not
    // copied.
    ASSERT_EQ(object_.GetSetReverseLogicMode(&reverse, VARIANT_TRUE), S_OK);
    EXPECT_EQ(scan_context().road.reverseLogic, 1);
    reverse = VARIANT_FALSE;
    // Reading only: reverse starts as false, so the true seen next can only come from the engine.
    ASSERT_EQ(object_.GetSetReverseLogicMode(&reverse, VARIANT_FALSE), S_OK);
    EXPECT_EQ(reverse, VARIANT_TRUE);
    reverse = VARIANT_FALSE;
    ASSERT_EQ(object_.GetSetReverseLogicMode(&reverse, VARIANT_TRUE), S_OK);
    EXPECT_EQ(scan_context().road.reverseLogic, 0);
    EXPECT_EQ(reverse, VARIANT_FALSE);
}

TEST_F(OptionsSettings, CadRemakeTypeIsTheFiducialFilesViewOptimiser)
{
    ::RemakeType type = kyvRemakeOptimised;
    ASSERT_EQ(object_.GetSetCadRemakeType(&type, VARIANT_TRUE), S_OK);
    EXPECT_EQ(kyv::cad::fiducial_parms().view_optimiser, 1);
    type = kyvRemakeNormal;
    // The variable is set to the other type first, so the value read back cannot be a leftover.
    ASSERT_EQ(object_.GetSetCadRemakeType(&type, VARIANT_FALSE), S_OK);
    EXPECT_EQ(type, kyvRemakeOptimised);
}

TEST_F(OptionsSettings, AutoBridgeValuesAreWrittenAndReadBack)
{
    Variant tags;
    Variant values;
    // The two lists run in parallel, tag i with value i, and an empty pair closes them here.
    ASSERT_TRUE(VariantFromStringVector({"Active", "Threshold", ""}, &tags));
    ASSERT_TRUE(VariantFromStringVector({"TRUE", "42", ""}, &values));
    ASSERT_EQ(object_.SetAutoBridgeXMLValues(tags, values), S_OK);
    Variant readTags;
    Variant readValues;
    ASSERT_EQ(object_.GetAutoBridgeXMLValues(&readTags, &readValues), S_OK);
    const std::vector<std::string> names = kyv::comobject::convert::Texts(readTags);
    const std::vector<std::string> texts = kyv::comobject::convert::Texts(readValues);
    // Equal sizes make texts[i] valid in the loop below, and a list that is not empty makes back()
    // valid.
    ASSERT_EQ(names.size(), texts.size());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), ""); // the end pair
    bool found = false;
    // The pair is searched for at any position, so the test does not depend on the order of the
    // tags or on which others come back.
    for (std::size_t i = 0; i < names.size(); ++i)
        found = found || (names[i] == "Threshold" && texts[i] == "42");
    EXPECT_TRUE(found);
}

TEST_F(OptionsSettings, DiagnosticsLogOpensAndCloses)
{
    ASSERT_EQ(object_.TurnLoggingOn(VARIANT_TRUE), S_OK);
    VARIANT_BOOL on = VARIANT_FALSE;
    ASSERT_EQ(object_.GetLoggingStatus(&on), S_OK);
    EXPECT_EQ(on, VARIANT_TRUE);
    // Read while logging is still on, so the start line has to reach the disk before the log is
    // closed.
    EXPECT_NE(ReadNative("/tmp/rbzqx.log").find("log started normally"), std::string::npos);
    ASSERT_EQ(object_.TurnLoggingOn(VARIANT_FALSE), S_OK);
    ASSERT_EQ(object_.GetLoggingStatus(&on), S_OK);
    EXPECT_EQ(on, VARIANT_FALSE);
}

TEST_F(OptionsSettings, TimestampFileIsWrittenWholeAndControlCharactersAreRefused)
{
    init_timestamps();
    // The events are recorded before the file is asked for, and the file must show them formatted:
    // "first %d" with 1 is looked for as "first 1".
    timestamp_event("first %d", 1);
    timestamp_event("second %d", 2);
    const std::string good = "c:\\tmp\\stamps.txt";
    const std::string bad = "c:\\tmp\\stamps\nx.txt";
    // The refusal does not show in the result, which is S_OK for both names, so only the absence
    // of the file tells them apart.
    ASSERT_EQ(object_.CreateTimestampFile(Bstr(bad)), S_OK);
    EXPECT_FALSE(std::filesystem::exists(kyv::paths::ToNative(bad)));
    ASSERT_EQ(object_.CreateTimestampFile(Bstr(good)), S_OK);
    const std::string text = ReadNative(good);
    EXPECT_NE(text.find("first 1"), std::string::npos) << text;
    EXPECT_NE(text.find("Timestamp OK\n"), std::string::npos) << text;
}

} // namespace
