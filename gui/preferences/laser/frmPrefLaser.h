#pragma once
// The laser page: while it is open the machine is in laser set-up (XY table
// off, lasers on, lighting rings off, the whole camera frame shown) and a
// 67 ms timer has the engine show the laser line in the camera's window of
// interest. The engineer sets the laser integration time (or lets the
// engine choose it), the window height and the line's position, saves the
// window settings into the engine's 3-D calibration data, homes the Z axis
// and follows the calibration steps. Leaving gives the camera its 2-D
// integration time back and restores lasers, lighting, table and display.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/services/Services.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <memory>

namespace gui
{

// The camera's 2-D integration time as the laser page found it at load; the
// camera gets it back when the page closes.
extern int integrationTime2D;

class frmPrefLaser final : public PreferencePage
{
public:
    static constexpr int kHeightTwips = 3585;
    static constexpr int kTickMs = 67;
    // The integration time the calibration leaves in the box.
    static constexpr int kCalibrationEndIntegrationTime = 45;
    // The line's position a calibration starts from.
    static constexpr int kCalibrationLaserPosition = 16;

    explicit frmPrefLaser(PreferencePageHost& host);

    NumericBox* nbIntegrationTime;
    QLabel* In;
    CheckBox* AutoIntTime;
    QLabel* Label1;
    CheckBox* InvertDisplay;
    QLabel* Label2;
    QGroupBox* SSFrame1;
    NumericBox* numBoxWOIHeight;
    QLabel* Label3;
    NumericBox* laserPosInWOI;
    QLabel* Label4;
    QGroupBox* SSFrame2;
    QPushButton* Laser_Calibration;
    QPushButton* Exit_Calibration;
    QPushButton* cmdSaveLaserWOIBottomOffset;
    QPushButton* cmdHomeZAxis;
    std::unique_ptr<GuiTimer> Timer1;

    void Timer1_Timer();
    void cmdSaveLaserWOIBottomOffset_Click();
    void Laser_Calibration_Click();
    void Exit_Calibration_Click();
    void cmdHomeZAxis_Click();

    bool SaveLaserWOISettings() const { return saveLaserWOISettings_; }

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    // One DisplayAlignLaser with the check boxes and these values; the
    // in-out values come back in the page's state.
    void AlignLaser(int& integrationTime, int laserPosition, int& windowHeight);
    // Homes Z under the wait window (blocks until the engine returns).
    void HomeZUnderWait();

    int laserPosition_ = -1;
    int windowHeight_ = -1;
    int laserPositionExisting_ = 0;
    bool promptForSaveOnExit_ = false;
    bool saveLaserWOISettings_ = false;
    bool autoIntegrationTime_ = false;
    int defaultWOIHeight_ = 0;
    int currentIntegrationTime_ = 0;
    // A DisplayAlignLaser has not returned yet: a tick meanwhile is skipped.
    bool aligning_ = false;
};

} // namespace gui
