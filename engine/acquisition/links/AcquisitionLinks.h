#pragma once
// What the frame-grabber store and the image sources need of subsystems that
// sit beside or above the acquisition: the 3-D height calibration, the
// inspection unit, the older code's current light mode and the operator
// message pipe. The owners install their links; until then each answers
// "not available" (no calibration, no initialised unit, no light mode, no
// operator to ask), and the first use of a default is logged once.

#include <string>

// The 3-D height calibration of the global information object.
struct HeightCalibrationLink
{
    virtual ~HeightCalibrationLink() = default;
    // True while a calibration is loaded.
    virtual bool Valid();
    // The calibrated sub-pixel factor (2 to the power of the precision); the
    // calibration's starting value 4 while none is available.
    virtual double SubPixelFactor();
    // Told by the frame store whenever the 3-D window is applied.
    virtual void SetWindow(int /*height*/, double /*bottomRow*/) {}
    virtual double WindowBottomRow() { return 0; }
    virtual void SetMaxSubPixelFactor(double /*factor*/) {}
    virtual double LaserBottomOffset() { return 0; }
    virtual double GreyToHeight() { return 1; }
};

// What the image sources read of the inspection unit.
struct InspectionUnitView
{
    virtual ~InspectionUnitView() = default;
    virtual bool Initialised();
    // The board description's name as loaded ("cad\BRD1").
    virtual std::string BoardName() { return {}; }
    // True while the board description holds a loaded board.
    virtual bool BoardLoaded() { return false; }
    // The board description's current panel name.
    virtual std::string CurrentPanel() { return {}; }
    virtual bool UseCameraViewRepresentation() { return false; }
};

// The older code's current light mode.
struct LightModeLink
{
    virtual ~LightModeLink() = default;
    // -1 when no light mode is available.
    virtual int CurrentLightMode();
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
InspectionUnitView& inspection_unit_view();
LightModeLink& light_mode_link();
OperatorQuestionLink& operator_question_link();
// Not owned; null restores the default.
void install_height_calibration_link(HeightCalibrationLink* link);
void install_inspection_unit_view(InspectionUnitView* link);
void install_light_mode_link(LightModeLink* link);
void install_operator_question_link(OperatorQuestionLink* link);
