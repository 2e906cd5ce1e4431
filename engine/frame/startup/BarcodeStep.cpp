// The barcode step: the multi-barcode settings for the results code and the
// reader that the registry selects (serial, file or dummy).

#include "engine/frame/barcode/SubstituteBarcodes.h"
#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/links/ServiceFactories.h"
#include "engine/frame/startup/DeviceStep.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/frame/startup/ZQXFrame.h"
#include "engine/frame/utilities/SystemUtilities.h"

#include <algorithm>

namespace
{

// Goes only into the settings of a serial reader; the dummy and file readers are built without it.
constexpr const char* kKillEvent = "EvZqxKillRequest";
constexpr int kLogLimit = 100000;

// The serial settings the substitute readers are initialised with (they
// ignore them).
struct ReaderPort
{
    // These defaults stay in force for the dummy and file readers, because only ReadSerialReader
    // overwrites them.
    SerialSettings serial{2, 9600, 0, 8, 0};
    std::string init;
};

// Reads the values of a serial reader's subkey; the name of the first
// required value missing.
const char* ReadSerialReader(DeviceStep& step, BarcodeReaderSettings& settings, ReaderPort& port)
{
    struct Required
    {
        const char* name;
        int* value;
    };
    // Pairs each registry name with the address of the field it fills, so one loop reads them all.
    // The order decides which name is reported when several are missing, and fields read before
    // the failure keep their new values.
    const Required required[] = {{"Lines", &settings.lines},
                                 {"MaxStoredClusters", &settings.storedClusters},
                                 {"ExpectedMaxClusterDuration", &settings.expectedClusterDuration},
                                 {"BarcodesPerCluster", &settings.barcodesPerCluster}};
    for (const Required& value : required)
        if (!step.ReadNumber(value.name, *value.value))
            return value.name;
    if (const char* missing = step.ReadSerial(port.serial))
        return missing;
    if (!step.ReadText("InitString", port.init))
        return "InitString";
    // Raises zero or negative counts to 1 and leaves larger ones alone: 0 becomes 1, 5 stays 5.
    // The line count is not limited here.
    settings.storedClusters = std::max(settings.storedClusters, 1);
    settings.barcodesPerCluster = std::max(settings.barcodesPerCluster, 1);
    // From here on the values are optional: a missing one gets its default instead of failing the
    // step.
    settings.barcodeDelay = step.NumberOr("BarcodeDelay", 0);
    settings.separator = step.TextOr("BarcodeSeperator", "");
    return nullptr;
}

// The multi-barcode settings of the key itself, handed to the results code;
// the BarcodeTriggersAWA value.
int HandOnMultiBarcodeSettings(DeviceStep& step)
{
    const int mode = step.NumberOr("Mode", 0);
    // The increment and offset are read as text and parsed, with 1 and 0 as the parser's defaults;
    // the other numbers are read directly.
    const int increment = ParseIntOrDefault(step.TextOr("CountIncrement", ""), 1);
    const int offset = ParseIntOrDefault(step.TextOr("CountOffset", ""), 0);
    const std::string mask = step.TextOr("CountMask", std::string(20, 'N'));
    const int reverse = step.NumberOr("LoadInReverse", 0);
    const int triggersAwa = step.NumberOr("BarcodeTriggersAWA", 0);
    const int blockSkip = step.NumberOr("BlockSkip", 0);
    OlderResultsStartup& results = older_results_startup();
    results.SetBarcodeTriggersAwa(triggersAwa != 0);
    // The mask is a local string, so the pointer passed here is valid only until this function
    // returns.
    results.SetMultiBarcodeParameters(mode, reverse, increment, offset, mask.c_str(), blockSkip);
    results.SetResultOptionFlag(step.NumberOr("WriteBarcodeComponents", 0));
    return triggersAwa;
}

} // namespace

// Builds one reader, initialises it and hands it to globalInfo_, returning through step.Exit with
// 1 on success and 0 on failure. The reader is held locally until the end, so an early exit
// destroys it and SetBarcode is not called. With forceDummy the registry is not read and the
// results code gets no settings from here.
int CZQXFrame::InitialiseBarcode(bool forceDummy)
{
    DeviceStep step(*this, "CZQXFrame::InitialiseBarcode", "KT-4\\Barcode");
    step.Enter();
    StartupInfo("Initialising Barcode");
    std::unique_ptr<CBaseBarcode> reader;
    ReaderPort port;
    if (forceDummy)
    {
        StartupInfo("\t Dummy Barcode");
        reader = std::make_unique<CDummyBarcode>();
    }
    else
    {
        if (!step.Connect())
            return step.Exit(0, "Couldn't open 'HKEY_LOCAL_MACHINE'");
        if (!step.OpenKey())
            return step.Exit(0, DeviceStep::CouldNotOpen(step.KeyPath()));
        BarcodeReaderSettings settings;
        // Runs before the type is known, so the results code keeps these settings even if a later
        // check ends the step with 0.
        settings.triggersAwa = HandOnMultiBarcodeSettings(step) > 0;
        std::string type;
        if (!step.ReadText("Type", type))
            return step.Exit(0, DeviceStep::CouldNotGet("Type"));
        ListDeviceType(type);
        // These types need no active subkey, so they skip the log settings too.
        if (type == "none" || type == "dummy")
        {
            reader = std::make_unique<CDummyBarcode>();
        }
        else
        {
            if (!step.ReadActive())
                return step.Exit(0, DeviceStep::CouldNotGet("Active"));
            // Read before OpenActive, while the step is still on the barcode key itself. A missing
            // value is traced and does not end the step.
            int topBottomPerLane = 0;
            if (!step.ReadNumber("TopBottomPerLane", topBottomPerLane))
                step.Trace("Couldn't get 'TopBottomPerLane'");
            if (!step.OpenActive())
                return step.Exit(0, DeviceStep::CouldNotOpen(step.ActivePath()));
            if (type == "file")
            {
                std::string file;
                if (!step.ReadText("FileName", file))
                    return step.Exit(0, DeviceStep::CouldNotGet("FileName"));
                reader = std::make_unique<CFileBarcode>(file);
            }
            else
            {
                if (!step.OpenActive())
                    return step.Exit(0, "Couldn't open " + step.ActivePath());
                if (const char* missing = ReadSerialReader(step, settings, port))
                    return step.Exit(0, DeviceStep::CouldNotGet(missing));
                settings.killEventName = kKillEvent;
                if (type == "intermec" || type == "general")
                {
                    settings.readerKind = 0;
                }
                else if (type == "datalogic")
                {
                    settings.headers = step.TextOr("Headers", "");
                    // Any non-zero value doubles the lines, so 4 becomes 8; this has to happen
                    // before the settings go to the factory. SetMode below gets true only for
                    // exactly 1.
                    if (topBottomPerLane != 0)
                        settings.lines *= 2;
                    settings.readerKind = 1;
                }
                else
                {
                    // Reached only after the serial values were read, so a missing value is
                    // reported ahead of an unknown type.
                    errorText_ = "Unknown BarcodeReader Type - " + type;
                    return step.Exit(0, "Unknown BarcodeReader Type");
                }
                reader = results_service_factory().MakeSerialBarcode(settings);
                // Must come before SetMode and OpenLog, which use the pointer.
                if (!reader)
                {
                    step.Trace("the serial barcode reader is not available in this build");
                    return step.Exit(0, "pBarcode->Initialise() failed");
                }
                if (type == "datalogic")
                    reader->SetMode(topBottomPerLane == 1);
            }
            // The log is opened before Initialise runs. An empty LogFile gets the default path,
            // just as a missing one does.
            if (step.NumberOr("LogEnabled", 0) != 0)
            {
                const std::string logFile = step.TextOr("LogFile", "");
                reader->OpenLog(logFile.empty() ? "Log\\Barcode.log" : logFile, kLogLimit);
            }
        }
    }
    const SerialSettings& serial = port.serial;
    if (!reader->Initialise(serial.port, serial.baudRate, serial.parity, serial.byteSize,
                            serial.stopBits, port.init, errorText_))
        return step.Exit(0, "pBarcode->Initialise() failed");
    // Ownership passes on only after Initialise succeeded; the local pointer is empty from here.
    globalInfo_->SetBarcode(std::move(reader));
    StartupInfo("Finished Initialising Barcode");
    return step.Exit(1);
}
