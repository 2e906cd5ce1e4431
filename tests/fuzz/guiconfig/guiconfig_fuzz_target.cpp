// Writes one input as Interface.txt and as the customer settings file, then
// reads the language and walks every setting as the GUI does. The language
// is always one of the three; the settings never crash, hang or raise, and
// their count is never negative.

#include "gui/runtime/globals/Globals.h"
#include "gui/startup/config/CCustomerSettings.h"
#include "gui/startup/config/Configuration.h"
#include "gui/startup/general/CRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

std::filesystem::path machineRoot;

void RemoveMachine()
{
    std::error_code ignored;
    std::filesystem::remove_all(machineRoot, ignored);
}

std::filesystem::path PrepareMachine()
{
    char pattern[] = "/tmp/kyv-fuzz-guiconfig-XXXXXX";
    const std::filesystem::path root = ::mkdtemp(pattern);
    machineRoot = root;
    std::atexit(RemoveMachine);
    for (const char* name : {"KYV_DRIVES", "KYV_REGISTRY"})
    {
        std::filesystem::create_directories(root / name);
        ::setenv(name, (root / name).c_str(), 1);
    }
    const std::filesystem::path data = root / "KYV_DRIVES" / "c" / "zqx" / "data";
    std::filesystem::create_directories(data);
    gui::installRoot = QStringLiteral("c:\\zqx\\");
    gui::dataFolder = QStringLiteral("c:\\zqx\\data\\");
    gui::registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
    gui::CCustomerSettings defaults; // writes the key
    gui::sharedRegistry().SetKeyValue(gui::HKEY_LOCAL_MACHINE, gui::CCustomerSettings::Key(),
                                      QStringLiteral("On_Off"), QStringLiteral("1"), gui::REG_SZ);
    return data;
}

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::filesystem::path folder = PrepareMachine();
    WriteFile(folder / "Interface.txt", data, size);
    WriteFile(folder / "CustomerSettings.xml", data, size);

    gui::Configuration::ReadInterfaceConfiguration();
    if (gui::languageOffset != 0 && gui::languageOffset != 2000 && gui::languageOffset != 10000)
        std::abort();

    gui::CCustomerSettings settings;
    if (settings.MakeConnection())
        settings.GetSettings();
    if (settings.m_iNumSettings < 0)
        std::abort();
    for (int i = -1; i <= settings.m_iNumSettings; ++i)
    {
        (void)settings.Enabled(i);
        (void)settings.ID(i);
    }
    return 0;
}
