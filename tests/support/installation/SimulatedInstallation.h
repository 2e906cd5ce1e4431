#pragma once
// The simulated machine's installation for start-up tests: the registry keys
// of its devices (REGEDIT4, under "SOFTWARE\Kyvora\") and the installation
// folder (c:\zqx unless told otherwise) with "asalrc", data\config.txt, data\InspUnitConfig.xml,
// config\logConfig.xml and the image of the single-file frame store. A test
// changes `keys`, `unitSection` or the files to make a variant before writing
// them. The texts both simulated machines share come from
// tools/siminstallation.

#include "tools/siminstallation/InstallationTexts.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

namespace kyv::testing
{

using RegistryValues = std::map<std::string, std::string>;

class SimulatedInstallation
{
public:
    static constexpr int kImageWidth = 64;
    static constexpr int kImageHeight = 48;
    static constexpr const char* kProductKey = "SOFTWARE\\Tessary Technologies\\QM72";

    // driveC: the native folder of drive c:; folder: the installation
    // folder's name on it.
    explicit SimulatedInstallation(std::filesystem::path driveC, const std::string& folder = "zqx")
        : driveC_(std::move(driveC)), folder_(folder)
    {
        const std::string root = "c:\\" + folder + "\\";
        product_["RegRoot"] = Text("SOFTWARE\\Kyvora\\");
        product_["ZqxRoot"] = Text(root);
        keys["QMSeries"]["ConfigFilePirra"] = Text(root + "data\\InspUnitConfig.xml");
        keys["KT-4\\FrameStore"] = {{"Type", Text("singlefile")}, {"Active", Text("Sim")}};
        // The frame size is what the GUI binds its side of the display with.
        keys["KT-4\\FrameStore\\Sim"] = {{"ImageFile", Text(root + "img\\board.pgm")},
                                         {"FrameWidth", Number(kImageWidth)},
                                         {"FrameHeight", Number(kImageHeight)}};
        keys["KT-4\\Display"] = {{"Type", Text("direct")}, {"Active", Text("Sim")}};
        keys["KT-4\\Display\\Sim"] = {{"ViewPortWidth", Number(kImageWidth)},
                                      {"ViewPortHeight", Number(kImageHeight)}};
        keys["KT-4\\MachineType"] = {{"Type", Text("QM72ii")}};
        keys["KT-4\\DigitalIO"] = {{"Type", Text("none")}};
        keys["KT-4\\PLC"] = {{"Type", Text("none")}};
        keys["KT-4\\LightingController"] = {{"Type", Text("none")}};
        keys["KT-4\\MachineIO"] = {{"Enabled", Text("0")}, {"Type", Text("none")}};
        keys["KT-4\\Barcode"] = {{"Type", Text("dummy")}};
        // Every value the last step reads is there, so that the start-up
        // leaves no registry error in its text.
        keys["KT-4\\InspectionReports"] = {
            {"active", Number(0)},
            {"configFile", Text(root + "config\\InspectionReportsConfig.xml")},
            {"logging", Number(0)}};
    }

    // Device keys relative to the registry root, each with its values.
    std::map<std::string, RegistryValues> keys;
    // The "/Config/InspectionUnit" element (the start-up tests' unit,
    // inactive, unless told), and whether data\config.txt says that no
    // fiducials are needed.
    std::string unitSection = kStartupUnitSection;
    bool noFiducialsNeeded = false;
    // Whether a failed board goes on without the operator's action.
    bool noOperatorAction = false;

    // A REGEDIT4 text value.
    static std::string Text(const std::string& text)
    {
        std::string quoted = "\"";
        for (char c : text)
        {
            if (c == '\\' || c == '"')
                quoted += '\\';
            quoted += c;
        }
        return quoted + "\"";
    }
    // A REGEDIT4 number value.
    static std::string Number(std::uint32_t value)
    {
        char text[16];
        std::snprintf(text, sizeof text, "dword:%08x", value);
        return text;
    }

    // The installation roots of the product key.
    void SetInstallationRoot(const std::string& root) { product_["ZqxRoot"] = Text(root); }
    // The registry root the device keys live under (an off-line station has
    // one of its own), ending in a backslash.
    void SetRegistryRoot(const std::string& root)
    {
        registryRoot_ = root;
        product_["RegRoot"] = Text(root);
    }

    // Writes the machine hive into `registryFolder` (replacing it whole).
    void WriteRegistry(const std::filesystem::path& registryFolder) const
    {
        std::string text = "REGEDIT4\n\n";
        text += Section(kProductKey, product_);
        for (const auto& [key, values] : keys)
            text += Section(registryRoot_ + key, values);
        WriteReplacing(registryFolder / "HKEY_LOCAL_MACHINE.reg", text);
    }

    // Writes the installation folder's files.
    void WriteFiles() const
    {
        Write("asalrc", "# start-up commands of the simulated machine\n");
        Write("data/config.txt",
              siminstall::MachineConfigText({noFiducialsNeeded, noOperatorAction}));
        Write("data/InspUnitConfig.xml", siminstall::InspectionUnitConfigFile(unitSection));
        // The component library the configuration names, with one type.
        Write(std::string("data/") + siminstall::kLibraryFile, "DEVICE r1\nBODY 7 8\n");
        Write("config/logConfig.xml", siminstall::kLogConfig);
        std::string image =
            "P5\n" + std::to_string(kImageWidth) + " " + std::to_string(kImageHeight) + "\n255\n";
        for (int i = 0; i < kImageWidth * kImageHeight; ++i)
            image += static_cast<char>(i % 200 + 20);
        Write("img/board.pgm", image);
        std::filesystem::create_directories(Folder() / "log");
        std::filesystem::create_directories(Folder() / "res");
    }

    // The installation folder.
    std::filesystem::path Folder() const { return driveC_ / folder_; }
    void Remove(const std::string& relative) const
    {
        std::error_code ignored;
        std::filesystem::remove(Folder() / relative, ignored);
    }

private:
    static constexpr const char* kStartupUnitSection = R"(<InspectionUnit>
    <UseCameraViewRepresentation>false</UseCameraViewRepresentation>
    <ApplyCamViewToROI>false</ApplyCamViewToROI>
    <Inspection>
      <UseScanCalibDataByDefault>true</UseScanCalibDataByDefault>
      <TransformX>false</TransformX>
      <AllowOneTimeFidInspection>false</AllowOneTimeFidInspection>
      <ImageProcessing><FilterRectifiedImages>true</FilterRectifiedImages></ImageProcessing>
      <DepositInterpolation><ApplyInterpolation>true</ApplyInterpolation></DepositInterpolation>
      <DefectPriority><Area>2</Area></DefectPriority>
      <Calibration>
        <LaserSkewTolerance>1</LaserSkewTolerance>
        <LaserSkewModerateTolerance>3</LaserSkewModerateTolerance>
        <LaserWidthTolerance>70</LaserWidthTolerance>
      </Calibration>
    </Inspection>
    <Acquisition>
      <ImageSources><ImageSource><Camera>CAM</Camera></ImageSource></ImageSources>
      <Sensors>
        <Sensor>
          <Name>Camera2D</Name>
          <ImageSourceMode>2D</ImageSourceMode>
          <Width>64</Width>
          <Height>48</Height>
        </Sensor>
      </Sensors>
    </Acquisition>
  </InspectionUnit>)";

    static std::string Section(const std::string& key, const RegistryValues& values)
    {
        std::string text = "[HKEY_LOCAL_MACHINE\\" + key + "]\n";
        for (const auto& [name, value] : values)
            text += "\"" + name + "\"=" + value + "\n";
        return text + "\n";
    }
    static void WriteReplacing(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        const std::filesystem::path temporary = file.string() + ".new";
        std::ofstream(temporary, std::ios::binary) << text;
        std::filesystem::rename(temporary, file);
    }
    void Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = Folder() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    std::filesystem::path driveC_;
    std::string folder_;
    std::string registryRoot_ = "SOFTWARE\\Kyvora\\";
    RegistryValues product_;
};

} // namespace kyv::testing
