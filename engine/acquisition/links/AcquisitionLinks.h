#pragma once
// What the frame-grabber store and the image sources need of subsystems that
// sit beside or above the acquisition: the 3-D height calibration, the board
// the inspection unit holds, the older code's current light mode and the
// operator message pipe. Whether the unit is initialised and its camera-view
// settings are asked of the frame's InspectionUnitLink. The owners install
// their links; until then each question answers "not available" (an empty
// optional), each command does nothing, and the first use of a default is
// logged once.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

// The 3-D height calibration of the global information object.
struct HeightCalibrationLink
{
    // The values of a loaded calibration.
    struct Loaded
    {
        double windowBottomRow = 0;
        double laserBottomOffset = 0;
        double greyToHeight = 1;
    };

    virtual ~HeightCalibrationLink() = default;
    // Empty while no calibration is loaded.
    virtual std::optional<Loaded> Calibration();
    // The calibrated sub-pixel factor (2 to the power of the precision).
    virtual std::optional<double> SubPixelFactor();
    // Told by the frame store whenever the 3-D window is applied.
    virtual void SetWindow(int /*height*/, double /*bottomRow*/) {}
    virtual void SetMaxSubPixelFactor(double /*factor*/) {}
};

// The calibration's starting sub-pixel factor, used while none is available.
inline constexpr double kStartingSubPixelFactor = 4.0;

// What the image sources read of the board the inspection unit holds.
struct InspectionBoardLink
{
    virtual ~InspectionBoardLink() = default;
    // The board description's name as loaded ("cad\BRD1"); empty while no
    // unit answers.
    virtual std::optional<std::string> BoardName();
    // The board description's current panel name; empty while no board is
    // loaded.
    virtual std::optional<std::string> CurrentPanel() { return std::nullopt; }
};

// The older code's current light mode.
struct LightModeLink
{
    virtual ~LightModeLink() = default;
    virtual std::optional<int> CurrentLightMode();
    virtual void SetCurrentLightMode(int /*mode*/) {}
};

// Questions to the operator.
struct OperatorQuestionLink
{
    virtual ~OperatorQuestionLink() = default;
    // Asks with an OK button and the critical style; returns once answered.
    // False when nobody could be asked.
    virtual bool AskCritical(const std::string& text);
    // Shows a message without waiting for an answer.
    virtual void Post(const std::string& text);
};

HeightCalibrationLink& height_calibration_link();
InspectionBoardLink& inspection_board_link();
LightModeLink& light_mode_link();
OperatorQuestionLink& operator_question_link();
LinkInstallation<HeightCalibrationLink>
install_height_calibration_link(HeightCalibrationLink& link);
LinkInstallation<InspectionBoardLink> install_inspection_board_link(InspectionBoardLink& link);
LinkInstallation<LightModeLink> install_light_mode_link(LightModeLink& link);
LinkInstallation<OperatorQuestionLink> install_operator_question_link(OperatorQuestionLink& link);
