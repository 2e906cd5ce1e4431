#pragma once
// A settings store of a test's own under a folder, in use while the object
// lives (the user's store again after it).

#include "gui/runtime/settings/SettingsStore.h"

#include <filesystem>

namespace guitest
{

class PrivateSettings
{
public:
    explicit PrivateSettings(const std::filesystem::path& folder)
        : store_(QString::fromStdString(folder.string()))
    {
        gui::InstallSettingsStore(&store_);
    }
    ~PrivateSettings() { gui::InstallSettingsStore(nullptr); }
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

private:
    gui::SettingsStore store_;
};

} // namespace guitest
