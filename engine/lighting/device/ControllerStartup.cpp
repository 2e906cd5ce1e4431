// LightingController_IO: the start-up sequence, the LQC410 timing and the
// current tables of data\LQC410Initialisation.xml.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/lighting/device/Lqc410Initialisation.h"
#include "engine/lighting/device/OperationTrace.h"
#include "platform/time/Clock.h"

#include <chrono>

using namespace kyv::lighting;

namespace
{

constexpr std::chrono::milliseconds kFramePause{50};
// Number of zero values sent with command 1 at start-up, giving "@1SS0*" to "@7SS0*".
constexpr int kStartupValueRings = 7;
constexpr int kMaximumTable = 2;
constexpr int kMinimumTable = 3;

} // namespace

// Brings the controller to its starting values. The light values are read from their file before
// they are collected, and the machine type decides the rest: other machines get one packet of
// channel values, the QM72ii the whole LQC410 sequence.
void LightingController_IO::SendStartupLightingValues()
{
    GetLightValuesFromFile();
    std::vector<int> values;
    GetLightingControllerValues(values);
    if (!IsQM72ii())
    {
        SendLightingValuesToController(values);
        return;
    }
    // The current tables go out ahead of the lighting values, and the timing items follow at the
    // end.
    SendInitialisationInformationToLightingController();
    SendLightingValuesToLQC410(values, 0);
    SendLightingValuesToLQC410(std::vector<int>(kStartupValueRings, 0), 1);
    InitialiseLQC410Timing(4);
    InitialiseLQC410Timing(5);
    InitialiseLQC410Timing(6);
}

// Handles one item of the initialisation file: 4 and 5 are sent to the controller, 6 is only
// stored, and any other number does nothing. The file is parsed anew on each call.
void LightingController_IO::InitialiseLQC410Timing(int item)
{
    OperationTrace trace("InitialiseLQC410Timing", kLightCalibration);
    Log("SENDING LIGHTING VALUES TO LQC410 ON STARTUP\n");
    const char* name = item == 4   ? "ExposureTime"
                       : item == 5 ? "TriggerLeadingEdge"
                       : item == 6 ? "MaximumCurrentToController"
                                   : nullptr;
    if (!name)
        return;
    XmlDocumentHandle document;
    // A file that cannot be parsed ends the item without a line in the log; only a missing element
    // is logged.
    if (!ParseXmlFile(MakeRootedPath("data\\LQC410Initialisation.xml"), document) || !document)
        return;
    const std::optional<std::string> text = FirstElementText(document, name);
    if (!text)
    {
        Log(std::string("ERROR WHEN QUERYING XML FILE FOR ") + name);
        return;
    }
    // The limit is kept for the overload that hands out the currents, so that one gives the file's
    // figure only after this item has run. Text that is not a number is stored as 0.
    if (item == 6)
    {
        m_iMaxCurrentToController = ParseIntOrDefault(*text, 0);
        Log("The maximum current to be sent to the LQC410 lighting controller is: " + *text);
        return;
    }
    // The element holds the whole command except for the closing star, which is added here.
    const std::string frame = *text + "*";
    Log("Packet sent to LQC410 lighting controller: " + frame);
    kyv::timing::SleepFor(kFramePause);
    SendPacketInformation(frame);
}

// Reads one current table, 2 for the maxima or 3 for the minima. The result is false for another
// table number or a file that cannot be parsed; a table without entries still gives true.
bool LightingController_IO::SendInitialisationInformationToLightingController(int table)
{
    OperationTrace trace("SendInitialisationInformationToLightingController", kStartupCurrents);
    if (table != kMaximumTable && table != kMinimumTable)
        return false;
    const bool maximum = table == kMaximumTable;
    const std::string& file = m_sLQC410InitialisationFilename;
    Log("About to open the file: containing the maximum current outputs" + file);
    XmlDocumentHandle document;
    if (!ParseXmlFile(file, document))
    {
        Log(file + " doesn't exist!");
        return false;
    }
    const std::vector<CurrentOutput> outputs =
        ReadCurrentOutputs(document, maximum ? "MaximumCurrentOutputs" : "MinimumCurrentOutputs",
                           maximum ? "Maximum" : "Minimum");
    for (std::size_t position = 0; position < outputs.size(); ++position)
    {
        const CurrentOutput& output = outputs[position];
        const int value = ParseIntOrDefault(output.value, 0);
        // Minimum currents are only stored; maximum currents are stored and also sent to the
        // controller.
        if (!maximum)
        {
            m_aiMinimumCurrents.push_back(value);
            continue;
        }
        Log("The max currents value for lighting ring " + output.name + " = " + output.value);
        m_aiMaximumCurrents.push_back(value);
        // Rings count from 1 and the frame carries the text as it was read, not the parsed number:
        // a first entry of 120 goes out as "@1MC120*".
        const std::string frame = "@" + std::to_string(position + 1) + "MC" + output.value + "*";
        Log(frame);
        kyv::timing::SleepFor(kFramePause);
        SendPacketInformation(frame);
    }
    return true;
}

// The maxima come first. Neither result is looked at, so a failure with one table does not keep
// the other from being tried.
void LightingController_IO::SendInitialisationInformationToLightingController()
{
    OperationTrace trace("SendInitialisationInformationToLightingController", kStartupCurrents);
    SendInitialisationInformationToLightingController(kMaximumTable);
    SendInitialisationInformationToLightingController(kMinimumTable);
}

// Sends nothing, unlike the other overloads: it copies out what they and InitialiseLQC410Timing(6)
// have stored, so it is of use only after the start-up sequence.
void LightingController_IO::SendInitialisationInformationToLightingController(
    std::vector<int>& minimumCurrents, std::vector<int>& maximumCurrents,
    int& maxCurrentToController)
{
    OperationTrace trace("SendInitialisationInformationToLightingController", kStartupCurrents);
    minimumCurrents = m_aiMinimumCurrents;
    maximumCurrents = m_aiMaximumCurrents;
    maxCurrentToController = m_iMaxCurrentToController;
}
