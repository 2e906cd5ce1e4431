#pragma once
// Shared set-up of the display tests: a temporary folder that holds the
// engine's drives, registry and logs; display object names of this process's
// own; the older code's display state back as at process start.

#include "engine/image/display/DisplayApi.h"
#include "engine/image/display/GraphicsList.h"
#include "engine/image/display/ScreenText.h"
#include "platform/display/DisplayHost.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class DisplayTestFolder
{
public:
    DisplayTestFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kyv-display-XXXXXX";
        root_ = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
        setenv("KYV_DRIVES", (root_ / "drives").c_str(), 1);
        setenv("KYV_REGISTRY", (root_ / "registry").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("KYV_DISPLAY_NAMESPACE", ("kyvtest" + std::to_string(getpid())).c_str(), 1);
        std::filesystem::create_directories(root_ / "drives" / "c");
    }
    ~DisplayTestFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    const std::filesystem::path& Root() const { return root_; }
    // The folder of drive c:.
    std::filesystem::path DriveC() const { return root_ / "drives" / "c"; }

private:
    std::filesystem::path root_;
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
    const char* source = std::getenv("KYV_TEST_FONT");
    if (!source)
        return false;
    std::filesystem::create_directories(folder.DriveC() / "zqx" / "data");
    std::error_code error;
    std::filesystem::copy_file(source, folder.DriveC() / "zqx" / "data" / "vile.fnt",
                               std::filesystem::copy_options::overwrite_existing, error);
    set_font_file("c:\\zqx\\data\\vile.fnt");
    return !error;
}
