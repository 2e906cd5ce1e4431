// LightingController_IO: the grey card's location file, the ring images
// taken over it and the LQC410 rings' grey maps.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/frame/utilities/FileUtilities.h"
#include "engine/lighting/device/CalibrationRings.h"
#include "engine/lighting/device/GreyCardFrames.h"
#include "engine/lighting/device/GreyCardLocationFile.h"
#include "engine/lighting/device/OperationTrace.h"
#include "engine/lighting/legacy/LightModes.h"
#include "engine/lighting/links/IntensityCalibrationLink.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>

using namespace kyv::lighting;

namespace
{

// Wait between the packet that selects a ring and the picture taken under it.
constexpr auto kRingSelectPause = std::chrono::milliseconds(20);
constexpr const char* kNoLocationFile = "NO GrayCardLocation.xml file exists to locate position of "
                                        "ballbearing! NO ERROR IMAGE WILL BE SAVED!!!";
constexpr const char* kGreyMapFile = "data/pr1_grey_map.txt";

// The older application number, put back on every way out.
class SavedApplication
{
public:
    // Reads the number when constructed, so the object has to stand before the first
    // set_current_application of its scope.
    SavedApplication() : application_(get_current_application()) {}
    ~SavedApplication() { set_current_application(application_); }
    SavedApplication(const SavedApplication&) = delete;
    SavedApplication& operator=(const SavedApplication&) = delete;

private:
    int application_;
};

} // namespace

void LightingController_IO::CalibrationLog(const std::string& text)
{
    // The calibration log is null until InitialiseLogging has opened it and again after Release;
    // text written in between those times is kept, any other is dropped without a message.
    if (m_pCalibrationLog)
        m_pCalibrationLog->Write(text, false);
}

void LightingController_IO::SetGrayCardLocation(int x, int y, double conveyorWidth)
{
    OperationTrace trace("SetGrayCardLocation", kLightCalibration);
    CreateLocationFile(x, y, conveyorWidth);
    CalibrationLog("Physical location of grey card is :(" + std::to_string(x) + "," +
                   std::to_string(y) + ")");
}

void LightingController_IO::CreateLocationFile(int x, int y, double conveyorWidth)
{
    OperationTrace trace("CreateLocationFile", kLightCalibration);
    // The new document replaces the old one by a rename, so a failed write
    // keeps the location the engineer stored before.
    const XmlDocumentHandle document = BuildGreyCardLocation(x, y, conveyorWidth);
    const std::string path = MakeRootedPath(kGreyCardLocationFile);
    // A document that could not be built and a file that could not be written end the same way: a
    // line in both logs. The method returns nothing, so the caller does not learn of it.
    if (!document || !WriteXmlFile(document, path, kGreyCardLocationRoot))
    {
        CalibrationLog(path + " cannot be written");
        Log(path + " cannot be written", true);
    }
}

// Reads the stored position, or gives nullopt when the file is absent, cannot be parsed or holds
// no position. A failed parse empties the document handle, so the cases meet in the one test of
// position below and are logged there.
std::optional<std::pair<int, int>> LightingController_IO::ReadGreyCardPosition()
{
    const std::string path = MakeRootedPath(kGreyCardLocationFile);
    XmlDocumentHandle document;
    if (!ParseXmlFile(path, document))
        document.reset();
    const std::optional<GreyCardPosition> position = ReadGreyCardLocation(document);
    if (!position)
    {
        CalibrationLog(path + " does not hold a readable grey card position");
        return std::nullopt;
    }
    return std::make_pair(position->x, position->y);
}

// Gives 0,0 when no position can be read, which a caller cannot tell from a stored 0,0.
// LocateCardPosition does the same reading but reports success in its result.
void LightingController_IO::ReadLocationFile(int& x, int& y)
{
    OperationTrace trace("ReadLocationFile", kLightCalibration);
    const std::optional<std::pair<int, int>> position = ReadGreyCardPosition();
    x = position ? position->first : 0;
    y = position ? position->second : 0;
}

bool LightingController_IO::LocateCardPosition(int& x, int& y)
{
    OperationTrace trace("LocateCardPosition", kLightCalibration);
    const std::string path = MakeRootedPath(kGreyCardLocationFile);
    // Tested ahead of the parse so that an absent file gets a message of its own. A file that is
    // there but cannot be read is logged by ReadGreyCardPosition.
    if (!PathExists(path))
    {
        const std::string text = path + " doesn't exist";
        CalibrationLog(text);
        trace.Exit(text);
        return false;
    }
    // x and y are written only on success; on a false return they keep the caller's values.
    const std::optional<std::pair<int, int>> position = ReadGreyCardPosition();
    if (!position)
        return false;
    x = position->first;
    y = position->second;
    return true;
}

void LightingController_IO::MoveStageTo(int x, int y)
{
    StageLink& stage = stage_link();
    // WaitForTable is called only when the move was accepted, because the test stops at the first
    // failure. Either failure is logged and not returned.
    if (!stage.MoveAbsolute(x, y) || !stage.WaitForTable())
        CalibrationLog("The stage is not available to move to (" + std::to_string(x) + "," +
                       std::to_string(y) + ")");
}

bool LightingController_IO::MoveStageToCard()
{
    int x = 0;
    int y = 0;
    if (!LocateCardPosition(x, y))
    {
        // Reached for an absent file and for an unreadable one; the log already holds the more
        // exact reason from LocateCardPosition or ReadGreyCardPosition.
        CalibrationLog(kNoLocationFile);
        return false;
    }
    MoveStageTo(x, y);
    return true;
}

// Takes one picture for each ring on a controller that is lit through the older light mode number.
// It needs a stored card position: without one it returns before any picture is taken or any light
// mode is changed.
void LightingController_IO::GetRingImagesOverBallbearing()
{
    OperationTrace trace("GetRingImagesOverBallbearing", kLightCalibration);
    // Declared before the first return, so the application number is put back on the early way out
    // as well as at the end.
    const SavedApplication application;
    if (!MoveStageToCard())
        return;
    // The guard above covers the application number only. The light mode is read here, before the
    // loop changes it, and put back by hand after the last picture.
    const int lightMode = get_current_light_mode_number();
    set_current_application(kRingImageApplication);
    // The light codes add up: the rings are taken with modes 8, 9 and 13.
    int mode = 0;
    // The smaller of the two counts keeps the index inside kCalibrationRings whatever the ring
    // count is; a count of 0 or less takes no picture.
    const int rings = std::min<int>(m_iNumberOfRings, kCalibrationRings.size());
    for (int i = 0; i < rings; ++i)
    {
        // mode is not cleared between rounds, so each picture is lit by its own ring's code
        // together with the codes of the rings before it.
        mode += kCalibrationRings[i].olderLightCode;
        set_current_light_mode_number(mode);
        if (!SaveCentralHalfOfSnap(kCalibrationRings[i].ringImage))
            CalibrationLog(std::string(kCalibrationRings[i].ringImage) + " was not saved");
    }
    set_current_light_mode_number(lightMode);
}

// The same series for the LQC410, where a ring is chosen by a packet and not by the light mode
// number. The light mode is therefore neither changed nor restored, and no closing packet is sent:
// the last ring's selection stands when the method returns.
void LightingController_IO::GetRingImagesOverBallbearingForLQC410()
{
    OperationTrace trace("GetRingImagesOverBallbearingForLQC410", kLightCalibration);
    const SavedApplication application;
    if (!MoveStageToCard())
        return;
    set_current_application(kRingImageApplication);
    const int rings = std::min<int>(m_iNumberOfRings, kCalibrationRings.size());
    for (int i = 0; i < rings; ++i)
    {
        const CalibrationRing& ring = kCalibrationRings[i];
        CalibrationLog(std::string("Selecting ring = ") + ring.select);
        // The order matters: select, pause, then snap. Without the pause the picture could be
        // taken before the controller has acted on the packet.
        SendPacketInformation(ring.select);
        kyv::timing::SleepFor(kRingSelectPause);
        if (!SaveCentralHalfOfSnap(ring.ringImage))
            CalibrationLog(std::string(ring.ringImage) + " was not saved");
    }
}

// Measures a grey map under each ring and gathers the maps in one text file. It does not move the
// stage, so the caller has to place it beforehand.
void LightingController_IO::LogLightStatsForLQC410ToFile()
{
    OperationTrace trace("LogLightStatsForLQC410ToFile", kLightCalibration);
    // Ring strings of the older code would change the lit ring under the
    // maps; they wait until the last map is written.
    struct Suppression
    {
        // CreateRingStringAndSendToLightingController tests this flag and sends nothing while it
        // is set. The select packets of the loop below go straight to SendPacketInformation, which
        // does not test it, and so still reach the controller.
        bool& flag;
        // The destructor sets the flag to false and does not bring back an earlier value, so two
        // of these must not be nested: the inner one would end the suppression for both.
        explicit Suppression(bool& f) : flag(f) { flag = true; }
        ~Suppression() { flag = false; }
        Suppression(const Suppression&) = delete;
        Suppression& operator=(const Suppression&) = delete;
    } suppressed{m_bSuppressRingStrings};
    // The link may give a null pointer; the maps are then measured with a gain of 0.
    int* gain = intensity_calibration_link().ApertureGain();
    const int rings = std::min<int>(m_iNumberOfRings, kCalibrationRings.size());
    for (int i = 0; i < rings; ++i)
    {
        const CalibrationRing& ring = kCalibrationRings[i];
        Log(std::string("Selecting ring = ") + ring.label +
            " and corresponding command string : " + ring.select);
        SendPacketInformation(ring.select);
        // The first ring opens the file with "w" and the others with "a", so with three rings a
        // run replaces the old file and then adds two maps to it.
        const std::optional<int> written = intensity_calibration_link().MeasureGreyGrid(
            kGreyMapFile, i == 0 ? "w" : "a", ring.label, gain ? *gain : 0, -1, 0);
        // An empty result means that this ring has no map. It is logged and the remaining rings
        // are still measured.
        if (!written)
            Log(std::string("The grey map of ring ") + ring.label + " is not available", true);
    }
}
