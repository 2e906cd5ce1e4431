#pragma once
// The component search window on the fake engine: loaded with its
// recent-text folder in place, unloaded after each test.

#include "../engineer/EngineerFixture.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/training/search/frmFindNew.h"

namespace guitest
{

class SearchWindowTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        std::filesystem::create_directories(OnDriveC("Temp"));
    }

    // After the engine's answers are scripted.
    void OpenWindow() { window = &gui::FormInstance<gui::frmFindNew>(); }

    void TearDown() override
    {
        if (gui::frmFindNew* loaded = gui::LoadedInstance<gui::frmFindNew>())
            loaded->Unload(gui::UnloadMode::Code);
        ProcessEvents();
        GuiTest::TearDown();
    }

    gui::frmFindNew* window = nullptr;
};

} // namespace guitest
