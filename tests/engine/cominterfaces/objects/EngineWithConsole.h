#pragma once
// An in-process engine whose operator console lines a test reads: the lines
// sink is the message list box's window while the test runs.

#include "ConsoleLines.h"
#include "support/engine/InProcessEngine.h"

#include "engine/frame/startup/GlobalInfo.h"

#include <gtest/gtest.h>

#include <memory>

namespace object_tests
{

class EngineWithConsole : public ::testing::Test
{
protected:
    EngineWithConsole() { TheGlobalInfo()->GetMessageListBox()->SetWindow(console_); }
    ~EngineWithConsole() override
    {
        if (CGlobalInfo* info = TheGlobalInfo())
            info->GetMessageListBox()->SetWindow(nullptr);
    }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
    std::shared_ptr<ConsoleLines> console_ = std::make_shared<ConsoleLines>();
};

} // namespace object_tests
