#pragma once
// An engine object started in process on the simulated machine's
// installation: private drives and registry, the GUI side of the display
// surface, the engine program's links, and the working folder put back
// afterwards.

#include "EngineSetting.h"

#include "engine/comobject/ComKT4.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace kyv::testing
{

class EngineStartupTest : public ::testing::Test, protected EngineSetting
{
protected:
    ~EngineStartupTest() override { object_.ReleaseKT4(); }

    // InitialiseKT4 on the engine object: the start-up code, its text.
    int Start(std::string* text = nullptr)
    {
        ::StartupError code = kyvGeneralError;
        kyv::com::Bstr error = "not set";
        EXPECT_EQ(object_.InitialiseKT4(0, 0, &code, &error), S_OK);
        if (text)
            *text = error.str();
        return code;
    }
    std::string InitialiseLog() const
    {
        return TempDrives::ReadFile(installation_.Folder() / "log" / "Initialise.log");
    }
    // The log with its times and dates masked.
    static std::string Masked(const std::string& log)
    {
        const std::regex time(R"(\d\d:\d\d:\d\d)");
        const std::regex date(R"(\d\d/\d\d/\d\d\d\d)");
        return std::regex_replace(std::regex_replace(log, time, "hh:mm:ss"), date, "dd/mm/yyyy");
    }
    // Threads of this process now.
    static int ThreadCount()
    {
        int count = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator("/proc/self/task"))
            ++count;
        return count;
    }

    CComKT4 object_;
};

} // namespace kyv::testing
