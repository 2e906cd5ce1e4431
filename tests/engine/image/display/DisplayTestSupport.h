#pragma once
// Shared set-up of the display tests: a temporary folder that holds the
// engine's drives, registry and logs; display object names of this process's
// own; the older code's display state back as at process start.

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ScreenText.h"
#include "platform/display/DisplayHost.h"
#include "support/images/ProjectFont.h"
#include "support/installation/TempDrives.h"
#include "support/installation/TestDisplayNamespace.h"

#include <cstdlib>
#include <filesystem>

class DisplayTestFolder : public kyv::testing::TempDrives
{
public:
    DisplayTestFolder() { UseOwnDisplayNamespace(); }
};

inline void ResetOlderDisplayState()
{
    resume_graphics_recording();
    clear_graphics_list();
    reset_screen_text();
    set_font_scale(1, 1);
    set_frame_display(nullptr);
    display_attach(0, 0, 0, 0);
}

// Copies the project's font onto drive c: and points the screen text at it.
inline bool UseProjectFont(const DisplayTestFolder& folder)
{
    const std::filesystem::path source = kyv::testing::ProjectFontFile();
    std::filesystem::create_directories(folder.DriveC() / "zqx" / "data");
    std::error_code error;
    std::filesystem::copy_file(source, folder.DriveC() / "zqx" / "data" / "vile.fnt",
                               std::filesystem::copy_options::overwrite_existing, error);
    set_font_file("c:\\zqx\\data\\vile.fnt");
    return !error;
}
