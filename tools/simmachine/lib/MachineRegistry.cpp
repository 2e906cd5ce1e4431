// The simulated machine's registry hive (HKEY_LOCAL_MACHINE): the product
// key with the installation root, and the device keys under the registry
// root.

#include "tools/simmachine/lib/ProfileFiles.h"

#include "platform/paths/Files.h"
#include "platform/registry/KeyTree.h"
#include "platform/registry/Regedit4.h"

#include <cstdint>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace kyv::simmachine
{

namespace
{

using registry::KeyNode;
using registry::RegistryValue;

constexpr const char* kProductKey = "SOFTWARE\\Tessary Technologies\\QM72";
constexpr const char* kInstallationRoot = "c:\\zqx\\";
constexpr std::uint32_t kBaudRate = 9600;
// The conveyor's width limits in millimetres.
constexpr std::uint32_t kMinimumAwaWidth = 50;
constexpr std::uint32_t kMaximumAwaWidth = 500;

using Value = std::variant<std::string, std::uint32_t>;

void Set(KeyNode& root, const std::string& key,
         std::initializer_list<std::pair<std::string, Value>> values)
{
    KeyNode& node = root.Create(key);
    for (const auto& [name, value] : values)
    {
        if (const auto* text = std::get_if<std::string>(&value))
            node.SetValue(RegistryValue::FromString(name, *text));
        else
            node.SetValue(RegistryValue::FromDWord(name, std::get<std::uint32_t>(value)));
    }
}

// A serial device's key: its port and line settings, its log on.
void SetSerialDevice(KeyNode& root, const std::string& key, int port)
{
    Set(root, key,
        {{"SerialPort", static_cast<std::uint32_t>(port)},
         {"BaudRate", kBaudRate},
         {"Parity", 0u},
         {"ByteSize", 8u},
         {"StopBits", 0u},
         {"LogEnabled", 1u}});
}

// The engine reads the active device's key, the GUI the "Default" one: both
// get the conveyor width's settings.
void SetConveyorWidth(KeyNode& root, const std::string& kt4)
{
    for (const char* key : {"MachineIO\\Sim", "MachineIO\\Default"})
        Set(root, kt4 + key,
            {{"AWAEnabled", "1"},
             {"Minimum AWA Width", kMinimumAwaWidth},
             {"Maximum AWA Width", kMaximumAwaWidth},
             {"AwaPlxControlEnabled", "0"}});
}

void FillHive(KeyNode& root, const ProfileSettings& settings, const PeerPorts& ports)
{
    const std::string base =
        settings.offline ? siminstall::kOfflineRegistryRoot : siminstall::kMachineRegistryRoot;
    const std::string kt4 = base + "KT-4\\";
    const std::string zqx = kInstallationRoot;
    Set(root, kProductKey, {{"RegRoot", base}, {"ZqxRoot", zqx}});
    // Under its own root an off-line station takes the name relative to the
    // installation folder.
    Set(root, base + "QMSeries",
        {{"ConfigFilePirra", (settings.offline ? "" : zqx) + "data\\InspUnitConfig.xml"}});
    if (settings.offline)
        Set(root, siminstall::kTransferProgramKey,
            {{"OfflineDirectory", std::string(siminstall::kOfflineFolder)}});
    Set(root, kt4 + "MachineType", {{"Type", "QM72ii"}});
    Set(root, kt4 + "FrameStore", {{"Type", "euresys"}, {"Active", "Sim"}});
    // The frame size the GUI binds its display surface for.
    Set(root, kt4 + "FrameStore\\Sim",
        {{"IntegrationTime", 25000u},
         {"FrameWidth", std::to_string(settings.frameWidth)},
         {"FrameHeight", std::to_string(settings.frameHeight)}});
    Set(root, kt4 + "Display",
        {{"Type", settings.colourDisplay ? "colour" : "direct"}, {"Active", "Sim"}});
    Set(root, kt4 + "Display\\Sim",
        {{"ViewPortWidth", static_cast<std::uint32_t>(settings.frameWidth)},
         {"ViewPortHeight", static_cast<std::uint32_t>(settings.frameHeight)}});
    if (settings.colourDisplay)
        Set(root, kt4 + "Display\\Sim", {{"ColourMode", "RGBPseudo"}});
    // "none" keeps a board that cannot be opened; any other type (the
    // kernel port driver's) must open it.
    Set(root, kt4 + "DigitalIO", {{"Type", settings.digitalIo ? "WinRT" : "none"}});
    Set(root, kt4 + "PLC", {{"Type", "none"}});
    Set(root, kt4 + "LightingController", {{"Type", "default"}, {"Active", "Sim"}});
    SetSerialDevice(root, kt4 + "LightingController\\Sim", kLightingPort);
    Set(root, kt4 + "MachineIO", {{"Enabled", "1"}, {"Type", "default"}, {"Active", "Sim"}});
    SetSerialDevice(root, kt4 + "MachineIO\\Sim", kPlcPort);
    Set(root, kt4 + "MachineIO\\Sim", {{"AWAEnabled", "0"}});
    if (settings.conveyorWidth)
        SetConveyorWidth(root, kt4);
    if (ports.barcode.empty())
        Set(root, kt4 + "Barcode", {{"Type", "dummy"}});
    else
    {
        Set(root, kt4 + "Barcode", {{"Type", "general"}, {"Active", "Sim"}});
        SetSerialDevice(root, kt4 + "Barcode\\Sim", kBarcodePort);
        // One barcode per board, kept an hour; the reader log off.
        Set(root, kt4 + "Barcode\\Sim",
            {{"Lines", 1u},
             {"MaxStoredClusters", 10u},
             {"ExpectedMaxClusterDuration", 3600u},
             {"BarcodesPerCluster", 1u},
             {"InitString", ""},
             {"LogEnabled", 0u}});
    }
    Set(root, kt4 + "InspectionReports",
        {{"active", 1u},
         {"configFile", zqx + "config\\InspectionReportsConfig.xml"},
         {"logging", 1u},
         {"logFile", zqx + "log\\InspectionReports.log"}});
    // File backup names its configuration; the profile brings no file, so a
    // run copies nothing until one is written.
    Set(root, kt4 + "Backup",
        {{"configFile", zqx + "config\\BackupFiles.xml"},
         {"logging", 1u},
         {"logFile", zqx + "log\\BackupFiles.log"}});
    Set(root, kt4 + "GUISettings", {{"UpdateErrorListDuringInspection", "True"}});
    if (!ports.gemServer.empty())
        Set(root, base + "GemServer",
            {{"Port", static_cast<std::uint32_t>(std::stoul(ports.gemServer))}});
    // The platform's port names, a key of its own whatever the root.
    Set(root, std::string(siminstall::kMachineRegistryRoot) + "SerialPorts",
        {{"COM" + std::to_string(kLightingPort), ports.lighting},
         {"COM" + std::to_string(kPlcPort), ports.plc},
         {"COM" + std::to_string(kBarcodePort), ports.barcode}});
}

} // namespace

bool WriteMachineRegistry(const ProfileLayout& layout, const ProfileSettings& settings,
                          const PeerPorts& ports, std::string& error)
{
    KeyNode root("HKEY_LOCAL_MACHINE");
    FillHive(root, settings, ports);
    const std::string text = registry::FormatHive(registry::Hive::LocalMachine, root);
    const std::filesystem::path file = layout.Registry() / "HKEY_LOCAL_MACHINE.reg";
    std::error_code failure;
    std::filesystem::create_directories(file.parent_path(), failure);
    if (!failure && files::WriteFileAtomic(file, text, failure, files::FileAccess::OwnerOnly))
        return true;
    error = "cannot write " + file.string() + ": " + failure.message();
    return false;
}

} // namespace kyv::simmachine
