// The engine's start-up request in process, on the simulated machine's
// installation: it completes with EvAsynchRequest and leaves the machine
// waiting for boards; the unit's start reports its failures on the operator
// console.

#include "engine/cominterfaces/kt4/EngineUnitHolder.h"
#include "engine/comobject/ComKT4.h"
#include "engine/frame/config/ConfigSectionDocuments.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/inspection/unit/InspectionUnit.h"
#include "platform/paths/Paths.h"

#include "RecordingSink.h"
#include "support/console/ConsoleCapture.h"
#include "support/engine/EngineSetting.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{

class StartupRequest : public ::testing::Test, protected kyv::testing::EngineSetting
{
protected:
    ~StartupRequest() override { object_.ReleaseKT4(); }

    // Starts the engine; true when the frame came up.
    bool Start()
    {
        WriteInstallation();
        object_.SetConsoleLineSender(
            [this](const std::string& line)
            {
                std::lock_guard lock(consoleMutex_);
                console_.push_back(line);
            });
        object_.Advise(std::shared_ptr<IEventSet>(&sink_, [](IEventSet*) {}), &cookie_);
        ::StartupError error = kyvErrorDisplay;
        kyv::com::Bstr text;
        EXPECT_EQ(object_.InitialiseKT4(0, 0, &error, &text), S_OK);
        return error == kyvOK;
    }
    // Waits until the start-up request (slot 0, the first request) ended.
    bool WaitForStartupEnd() { return sink_.WaitForLine("AsynchRequest 0 0"); }
    std::vector<std::string> Console()
    {
        std::lock_guard lock(consoleMutex_);
        return console_;
    }
    bool ConsoleHas(const std::string& text)
    {
        const std::vector<std::string> lines = Console();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line)
                           { return line.find(text) != std::string::npos; });
    }

    RecordingSink sink_;
    std::uint32_t cookie_ = 0;
    std::mutex consoleMutex_;
    std::vector<std::string> console_;
    CComKT4 object_;
};

// The start-up request ends on the simulated installation, however far its
// older start-up gets there, and the engine takes requests again.
TEST_F(StartupRequest, TheRequestEndsAndFreesTheEngine)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(WaitForStartupEnd()) << ::testing::PrintToString(sink_.Lines());
    VARIANT_BOOL running = VARIANT_TRUE;
    EXPECT_EQ(object_.IsAsychRequestRunning(&running), S_OK);
    EXPECT_EQ(running, VARIANT_FALSE);
}

TEST(StartupUnit, WithoutAnInspectionUnitSectionTheUnitStaysInactive)
{
    kyv::testing::TempDrives drives;
    kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative("c:\\cfg\\other.xml"),
                                        "<Config><Other><Active>true</Active></Other></Config>");
    ClearConfigDocumentCache();
    kyv::testing::ConsoleCapture console;
    EXPECT_FALSE(StartEngineInspectionUnit(XMLConfig::Load("c:\\cfg\\other.xml")));
    EXPECT_EQ(console.Lines(),
              (std::vector<std::string>{
                  "Error - 'InspectionUnit' not in pGlobalInfo->GetConfigPointer() ",
                  "Could not initialise Inspection Unit "}));
    InspectionUnit* unit = theInspectionUnit();
    EXPECT_TRUE(unit == nullptr || !unit->IsInitialised());
    DeleteEngineInspectionUnit();
}

} // namespace
