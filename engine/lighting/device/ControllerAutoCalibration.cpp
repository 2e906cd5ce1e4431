// LightingController_IO: the automatic light calibration. Ring by ring the
// current is scaled by target / measured mean over the grey card until the
// mean meets the ring's target; the achieved means become the calibrated
// values.

#include "engine/lighting/device/LightingControllerIO.h"

#include "engine/board/links/ScaleLink.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/utilities/SystemUtilities.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/links/OlderImageLinks.h"
#include "engine/lighting/device/CalibrationRings.h"
#include "engine/lighting/device/GreyCardFrames.h"
#include "engine/lighting/device/OperationTrace.h"
#include "engine/lighting/legacy/LightModes.h"
#include "platform/time/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

using namespace kyv::lighting;

namespace
{

constexpr auto kCurrentPause = std::chrono::milliseconds(20);
// The search multiplies the current by a ratio, so a start at 0 could never leave 0; lower stored
// values are raised to this one.
constexpr int kLowestStartCurrent = 50;
// The limit itself is still allowed; a start or scaled current above it fails the ring.
constexpr int kHighestCurrent = 4000;
constexpr int kLowestComparedTarget = 30;
constexpr int kLargestSpread = 80;
// Tested only from the sixth measurement on, so a ring that starts dark has time to brighten.
constexpr int kDarkMean = 10;
constexpr double kCloseEnough = 0.2;
// Passes count from 0, so a ring is measured at most 21 times.
constexpr int kLastIteration = 20;
// The ring results.
constexpr int kRingSpreadTooLarge = -1;
constexpr int kRingTooDark = -2;
constexpr int kRingCurrentTooHigh = -3;
// The pass whose achieved means are recorded besides the current mode's.
constexpr const char* kMonoPassName = "PreMono";

std::string Number(double value)
{
    return DoubleToString(value);
}

std::string ValuesLine(const char* title, const std::vector<int>& values)
{
    std::string line = title;
    for (int value : values)
        line += std::to_string(value) + "  ";
    return line;
}

// The older application, the calibration's mono switch and the light mode,
// as they were before the calibration changed them.
class SavedCalibrationState
{
public:
    // Has to be made before the first change. It keeps a reference to the mono switch, so the
    // switch must outlive it.
    explicit SavedCalibrationState(bool& mono)
        : mono_(mono), wasMono_(mono), application_(get_current_application()),
          lightMode_(get_current_light_mode_number())
    {
    }
    // Runs on each way out of the scope, an exception included.
    ~SavedCalibrationState()
    {
        mono_ = wasMono_;
        set_current_application(application_);
        set_current_light_mode_number(lightMode_);
    }
    // A copy would write the old state back a second time, at the end of its own life.
    SavedCalibrationState(const SavedCalibrationState&) = delete;
    SavedCalibrationState& operator=(const SavedCalibrationState&) = delete;

    int Application() const { return application_; }

private:
    bool& mono_;
    bool wasMono_;
    int application_;
    int lightMode_;
};

} // namespace

// Moves the stage to the grey card and calibrates there. Returns 0 on success, -2 when the card is
// not located, and -1 both for a refusal and for a failed ring. After a refusal or an unlocated
// card, both lists are as the caller passed them.
int LightingController_IO::AutoCalibrate(std::vector<int>& achievedMeans,
                                         std::vector<int>& currents)
{
    OperationTrace trace("AutoCalibrate", kLightCalibration);
    CalibrationLog("Auto Calibration");
    m_iCalibrationErrors = 0;
    if (RefusedWhileInspecting())
        return -1;
    GetRingImagesOverBallbearingForLQC410();
    int x = 0;
    int y = 0;
    if (!LocateCardPosition(x, y))
        return -2;
    // The card is approached a frame's width (in microns) short along Y.
    const std::optional<double> frameWidth = scale_link().PixelsToMicronsX(XS);
    if (!frameWidth)
        CalibrationLog("No X pixel scale: the grey card is approached at its stored position");
    const double approach = static_cast<double>(y) - frameWidth.value_or(0.0);
    // Converting a double outside the int range is undefined, so the value is clamped first. The
    // fraction is cut: a card at 50000 with a frame 12000.7 wide gives 37999.3 and then 37999.
    const int approachY =
        static_cast<int>(std::clamp(approach, static_cast<double>(std::numeric_limits<int>::min()),
                                    static_cast<double>(std::numeric_limits<int>::max())));
    MoveStageTo(x, approachY);
    return CalibrateAndStore(achievedMeans, currents);
}

// Calibrates wherever the stage stands, without taking ring images, locating the card or moving.
// The card must already be in place.
int LightingController_IO::CalibrateOnLocation(std::vector<int>& achievedMeans,
                                               std::vector<int>& currents)
{
    OperationTrace trace("CalibrateOnLocation", kLightCalibration);
    CalibrationLog("Calibrate on Location");
    m_iCalibrationErrors = 0;
    if (RefusedWhileInspecting())
        return -1;
    return CalibrateAndStore(achievedMeans, currents);
}

bool LightingController_IO::RefusedWhileInspecting()
{
    // The calibration switches the older code's light mode and application,
    // which a board inspection reads while it runs.
    if (!inspection_unit_link().BoardInspectionRunning())
        return false;
    CalibrationLog("A board is being inspected: the light calibration is refused");
    Log("Light calibration refused while a board is inspected", true);
    return true;
}

int LightingController_IO::CalibrateAndStore(std::vector<int>& achievedMeans,
                                             std::vector<int>& currents)
{
    PerformCalibrationForAllModes(achievedMeans, currents);
    // The result is fixed before the means are written, so the write has no say in it. The means
    // are stored even when a ring failed.
    const int result = m_iCalibrationErrors == 0 ? 0 : -1;
    WriteToConfigFile(achievedMeans, 1, 1);
    return result;
}

// Calibrates twice: first in the general application with the mono switch on, then in the
// application that was current on entry. Only the second pass fills the caller's lists and counts
// errors; from the first, the means alone are kept, as a named record in
// m_aModeCalibrationResults.
void LightingController_IO::PerformCalibrationForAllModes(std::vector<int>& achievedMeans,
                                                          std::vector<int>& currents)
{
    OperationTrace trace("PerformCalibrationForAllModes", kLightCalibration);
    // Taken before either pass changes anything. It restores the state at the end of the method
    // and also tells the second pass which application to return to.
    const SavedCalibrationState saved(m_bCalibratingMono);
    m_aModeCalibrationResults.clear();
    {
        set_current_application(kApplicationGeneral);
        m_bCalibratingMono = true;
        std::vector<int> monoMeans;
        PerformCalibration(monoMeans, currents);
        ModeLightValues record;
        record.name = kMonoPassName;
        // PerformCalibration returns three entries more than there are rings, so the copy is
        // bounded by the shorter of list and record.
        std::copy_n(monoMeans.begin(),
                    std::min<std::size_t>(monoMeans.size(), ModeLightValues::kSlots),
                    record.slots.begin());
        m_aModeCalibrationResults.push_back(record);
    }
    // Set back by hand, because the saved state is restored only after the second pass, which
    // already needs the original values.
    m_bCalibratingMono = false;
    set_current_application(saved.Application());
    // Failures of the mono pass do not count.
    m_iCalibrationErrors = 0;
    // The call clears both lists first, so no current of the mono pass remains in them.
    PerformCalibration(achievedMeans, currents);
    const bool colour = older_image_services().ColourInspection();
    CalibrationLog("Current application mode (Colour:" + std::to_string(colour ? 1 : 0) +
                   ", Application mode:" + std::to_string(get_current_application()) +
                   "). The return code (0 for success, anything else and errors have occured) "
                   "after auto-calibrating is " +
                   std::to_string(m_iCalibrationErrors));
}

// Calibrates the rings one after another for the current application. Both lists get one entry per
// ring, failed rings included, so that the index stays the ring number, and then three more
// entries.
void LightingController_IO::PerformCalibration(std::vector<int>& achievedMeans,
                                               std::vector<int>& currents)
{
    OperationTrace trace("PerformCalibration", kLightCalibration);
    // The count is held to the ring table, which is indexed by ring below.
    const int rings = std::min<int>(m_iNumberOfRings, kCalibrationRings.size());
    std::vector<int> errors(static_cast<std::size_t>(rings), 0);
    CalibrationLog("Starting to perform calibration for application mode : " +
                   GetApplicationModeName());
    std::vector<int> startCurrents;
    std::vector<int> targets;
    GetLightingControllerValues(startCurrents);
    GetTargetGreyMeansFromFile(targets);
    // The older controllers' rings are entries 3 to 5 of both lists.
    const std::size_t first = GetLightingControllerType() == m_sLQC410ControllerType ? 0 : 3;
    achievedMeans.clear();
    currents.clear();
    const int lightMode = get_current_light_mode_number();
    for (int i = 0; i < rings; ++i)
    {
        const std::size_t entry = first + static_cast<std::size_t>(i);
        int mean = 0;
        // Gives 99, the mark of a failed ring, which stays in the list when the ring has no start
        // current or target.
        int current = 100 + kRingSpreadTooLarge;
        int& result = errors[static_cast<std::size_t>(i)];
        if (entry < startCurrents.size() && entry < targets.size())
        {
            result =
                SetLightingIntensityForRing(i, targets[entry], mean, startCurrents[entry], current);
        }
        else
        {
            // No stored currents or targets for this ring in this mode.
            CalibrationLog("No start current or target for ring " + std::to_string(i) +
                           ": the ring is not calibrated");
            result = kRingSpreadTooLarge;
        }
        // The count goes down with each failed ring: two failures leave -2. The callers only test
        // whether it is 0.
        if (result != 0)
            --m_iCalibrationErrors;
        // Saved for failed rings too, right after the ring's last measurement and before the light
        // mode is changed back.
        if (!SaveCentralHalfOfSnap(kCalibrationRings[i].calibrationImage))
            CalibrationLog(std::string(kCalibrationRings[i].calibrationImage) + " was not saved");
        // On older controllers a measurement ends in m_iSavedLightMode, so the mode this pass
        // began in is set again before the next ring.
        set_current_light_mode_number(lightMode);
        currents.push_back(current);
        achievedMeans.push_back(mean);
    }
    CalibrationLog(ValuesLine("Ending   Lighting Calibration Errors  ", errors));
    CalibrationLog(ValuesLine("Ending   Lighting Currents  ", currents));
    CalibrationLog(ValuesLine("Ending   Lighting Intensities  ", achievedMeans));
    // Added after the logging, so the log shows only the rings' own values. Means of 80, 70 and 60
    // become 80, 70, 60, 0, 0, 0.
    achievedMeans.insert(achievedMeans.end(), 3, 0);
    currents.insert(currents.end(), 3, 0);
    // Older controllers keep their rings in entries 3 to 5, so the values are repeated there: 80,
    // 70, 60, 80, 70, 60. With two rings the lists have five entries, and the bound makes it copy
    // two.
    if (GetLightingControllerType() != m_sLQC410ControllerType)
        for (std::vector<int>* list : {&achievedMeans, &currents})
            std::copy_n(list->begin(), std::min<std::size_t>(3, list->size() - 3),
                        list->begin() + 3);
}

// Searches the current by proportion, taking the measured mean to rise in step with it. At current
// 200, target 80 and measured 64, the next current is 200 * 80 / 64 = 250; if that measures 79.9,
// the difference of 0.1 is close enough, and 250.3 is cut to 250 as the result.
int LightingController_IO::SetLightingIntensityForRing(int ring, int target, int& achievedMean,
                                                       int startCurrent, int& finalCurrent)
{
    OperationTrace trace("SetLightingIntensityForRing", kLightCalibration);
    ring = std::clamp(ring, 0, static_cast<int>(kCalibrationRings.size()) - 1);
    int current = std::max(startCurrent, kLowestStartCurrent);
    // Carries the unrounded current from pass to pass, so that cutting it to a whole number for
    // the controller does not add up.
    double scaled = current;
    const double scaleTarget = target;
    const double comparedTarget = std::max(target, kLowestComparedTarget);
    CalibrationLog("Set Lighting for ring " + std::to_string(ring) +
                   ". Target = " + Number(scaleTarget) + ". Current= " + std::to_string(current));
    // A start current above the limit skips the loop: nothing is sent or measured, and the mean is
    // reported as 0.
    int result = current > kHighestCurrent ? kRingCurrentTooHigh : 0;
    int mean = 0;
    double difference = 0.0;
    for (int k = 0; result == 0; ++k)
    {
        int sigma = 0;
        int spread = 0;
        double measured = 0.0;
        if (GetLightingControllerType() == m_sLQC410ControllerType)
        {
            // The pauses on both sides of the command keep it apart from the packet before it and
            // from the ring selection that follows.
            kyv::timing::SleepFor(kCurrentPause);
            SendCalibratedCurrentToLQC410(ring, current);
            CalibrationLog("SendCalibratedCurrentToLQC410. RING --> " + std::to_string(ring) +
                           ". CURRENT -->" + std::to_string(current));
            kyv::timing::SleepFor(kCurrentPause);
            measured = TriggerLightAndGetStatsForLQC410(ring, mean, sigma, spread);
        }
        else
        {
            SendCalibratedCurrentToLightingController(ring, current);
            measured = TriggerLightAndGetStats(ring, mean, sigma, spread);
        }
        // Checked before the current is scaled, so a measurement this uneven never steers the
        // search. A spread of exactly 80 still passes.
        if (spread > kLargestSpread)
        {
            result = kRingSpreadTooLarge;
            break;
        }
        difference = comparedTarget - measured;
        // A grid of exactly 0 cannot scale the current: the ring is dark.
        if ((k > 4 && mean < kDarkMean) || measured == 0.0)
        {
            result = kRingTooDark;
            break;
        }
        // The zero test above must stay ahead of this division.
        scaled = scaled * scaleTarget / measured;
        // Clamped before the cast, since a very small measured mean can push the value past the
        // int range. The upper bound of 4001 is just enough for the limit test below to see an
        // excess.
        current =
            static_cast<int>(std::clamp(scaled, 0.0, static_cast<double>(kHighestCurrent + 1)));
        // Running out of passes is not an error: the result stays 0 and the last scaled current is
        // kept.
        if (std::fabs(difference) <= kCloseEnough || k >= kLastIteration)
            break;
        if (current > kHighestCurrent)
            result = kRingCurrentTooHigh;
    }
    // A failed ring reports a mark in place of a current: 99 for too large a spread, 98 for too
    // dark, 97 for too high a current.
    finalCurrent = result == 0 ? current : 100 + result;
    CalibrationLog("CALIBRATION HAS FINISHED FOR RING " + std::to_string(ring) +
                   " IN THE CURRENT MODE. Mean=" + std::to_string(mean) +
                   ". Current=" + std::to_string(finalCurrent) + ". Diff= " + Number(difference));
    // This is the whole-number mean of the last measurement, while the scaling above used the
    // exact one.
    achievedMean = mean;
    return result;
}

// For older controllers, which light a ring through the light mode; a ring outside the table gets
// mode 0. Afterwards m_iSavedLightMode is set, not the mode found on entry, so a caller that needs
// its own mode must set it again.
double LightingController_IO::TriggerLightAndGetStats(int ring, int& mean, int& sigma, int& spread)
{
    OperationTrace trace("TriggerLightAndGetStats", kLightCalibration);
    const bool known = ring >= 0 && ring < static_cast<int>(kCalibrationRings.size());
    set_current_light_mode_number(known ? kCalibrationRings[ring].olderLightCode : 0);
    const double measured = MeasureGreyCard(mean, sigma, spread);
    set_current_light_mode_number(m_iSavedLightMode);
    return measured;
}

// Selects the ring by a packet and leaves the light mode alone, so nothing has to be put back.
// Ring 0 sends "01FF*".
double LightingController_IO::TriggerLightAndGetStatsForLQC410(int ring, int& mean, int& sigma,
                                                               int& spread)
{
    OperationTrace trace("TriggerLightAndGetStatsForLQC410", kLightCalibration);
    const int index = std::clamp(ring, 0, static_cast<int>(kCalibrationRings.size()) - 1);
    CalibrationLog(std::string("Selecting ring = ") + kCalibrationRings[index].select);
    SendPacketInformation(kCalibrationRings[index].select);
    return MeasureGreyCard(mean, sigma, spread);
}

// Hands the cell statistics to both kinds of controller. A failed measurement is only logged here
// and its values are passed on; the search ends the ring as too dark when the returned mean is
// exactly 0.
double LightingController_IO::MeasureGreyCard(int& mean, int& sigma, int& spread)
{
    const GreyCardCellStatistics cells = MeasureGreyCardCells();
    if (!cells.measured)
        CalibrationLog("The grey card cannot be measured (no frame or no intensity code)");
    mean = cells.mean;
    sigma = cells.sigma;
    spread = cells.spread;
    return cells.exactMean;
}

void LightingController_IO::SendCalibratedCurrentToLightingController(int ring, int current)
{
    OperationTrace trace("SendCalibratedCurrentToLightingController", kLightCalibration);
    // Ring 1 at current 250 sends "AD4V250P0" and the line end; the offset of 3 matches the place
    // of these rings in the stored lists.
    SendPacketInformation("AD" + std::to_string(3 + ring) + "V" + std::to_string(current) +
                          "P0\n\r");
}

void LightingController_IO::SendCalibratedCurrentToLQC410(int ring, int current)
{
    OperationTrace trace("SendCalibratedCurrentToLQC410", kLightCalibration);
    // The LQC410 counts its rings from 1, so ring 1 at current 250 sends "@2SC250*".
    SendPacketInformation("@" + std::to_string(ring + 1) + "SC" + std::to_string(current) + "*");
}

// Sets the currents the controller values give now beside those kept in
// m_aiCurrentsBeforeCalibration, which must have been filled before the calibration for the
// comparison to mean anything.
void LightingController_IO::LogCalibratedCurrentsToFile()
{
    OperationTrace trace("LogCalibratedCurrentsToFile", kLightCalibration);
    std::vector<int> values;
    GetLightingControllerValues(values);
    // At most seven positions are logged. The names and the earlier currents may be shorter lists,
    // so each is checked by itself: position 5 without a name is logged as "ring 5", and a missing
    // earlier current as "unknown".
    const std::size_t positions = std::min<std::size_t>(values.size(), 7);
    for (std::size_t l = 0; l < positions; ++l)
    {
        const std::string name =
            l < m_asRingNames.size() ? m_asRingNames[l] : "ring " + std::to_string(l);
        const std::string before = l < m_aiCurrentsBeforeCalibration.size()
                                       ? std::to_string(m_aiCurrentsBeforeCalibration[l])
                                       : std::string("unknown");
        Log("Current for ring " + name + " BEFORE CALIBRATION: " + before +
            "\tAFTER CALIBRATION: " + std::to_string(values[l]));
    }
}
