/*
 * Supplies the access to four neighbouring subsystems and the answers given while they have no
 * link installed. Each accessor reads one slot, and the matching install function puts a link into
 * it and returns the installation to the owner. Callers therefore make the same call whether or
 * not a subsystem is present, and learn of its absence from an empty optional or false.
 */
#include "engine/acquisition/links/AcquisitionLinks.h"

#include "engine/acquisition/UnitLog.h"

#include <atomic>

namespace
{

constexpr char kStem[] = "AcquisitionLinks";

// Constant initialisation makes the slots usable from static constructors in other source files,
// whatever order those run in.
constinit LinkSlot<HeightCalibrationLink> calibrationSlot;
constinit LinkSlot<InspectionBoardLink> boardSlot;
constinit LinkSlot<LightModeLink> lightModeSlot;
constinit LinkSlot<OperatorQuestionLink> questionSlot;

// Logs the first use of a default that stands for a missing subsystem.
void NotAvailable(std::atomic<bool>& logged, const char* what)
{
    // The exchange sets the flag and reads its old value in one step, so of several threads
    // arriving together just one logs.
    if (!logged.exchange(true))
        UnitLogInfo(kStem, std::string(what) + " not available");
}

} // namespace

std::optional<HeightCalibrationLink::Loaded> HeightCalibrationLink::Calibration()
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "3-D height calibration");
    return std::nullopt;
}

std::optional<double> HeightCalibrationLink::SubPixelFactor()
{
    // Empty without a log line, unlike Calibration; kStartingSubPixelFactor is the value meant for
    // this case.
    return std::nullopt;
}

std::optional<std::string> InspectionBoardLink::BoardName()
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Inspection unit board");
    return std::nullopt;
}

std::optional<int> LightModeLink::CurrentLightMode()
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Current light mode");
    return std::nullopt;
}

bool OperatorQuestionLink::AskCritical(const std::string&)
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Operator message pipe");
    return false;
}

void OperatorQuestionLink::Post(const std::string&)
{
    static std::atomic<bool> logged{false};
    NotAvailable(logged, "Operator message post");
}

HeightCalibrationLink& height_calibration_link()
{
    return calibrationSlot.Get();
}
InspectionBoardLink& inspection_board_link()
{
    return boardSlot.Get();
}
LightModeLink& light_mode_link()
{
    return lightModeSlot.Get();
}
OperatorQuestionLink& operator_question_link()
{
    return questionSlot.Get();
}
LinkInstallation<HeightCalibrationLink> install_height_calibration_link(HeightCalibrationLink& link)
{
    return calibrationSlot.Install(link);
}
LinkInstallation<InspectionBoardLink> install_inspection_board_link(InspectionBoardLink& link)
{
    return boardSlot.Install(link);
}
LinkInstallation<LightModeLink> install_light_mode_link(LightModeLink& link)
{
    return lightModeSlot.Install(link);
}
LinkInstallation<OperatorQuestionLink> install_operator_question_link(OperatorQuestionLink& link)
{
    return questionSlot.Install(link);
}
