#pragma once
// The fiducial editor: the board's fiducial search parameters (one set for
// every fiducial, kept by the engine as one to four alternatives) in fifteen
// number boxes and six type options, the alternatives stepped, inserted and
// deleted, and the fiducial under the camera inspected or trained with its
// score shown. The window keeps no copy of the parameters: it reads the
// current alternative after every change of alternative and writes it back
// on the commands that save. Modeless over the engineering window, one
// instance at a time; while loaded it is the seam through which the shared
// fiducial procedures name the fiducial it shows.
//
// It reads only while the machine admits it (not in error in machine,
// machine in use or emergency stop): otherwise its boxes stay disabled with
// a notice, and it never writes values it has not read.

#include "gui/runtime/controls/PictureButton.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/forms/Form.h"
#include "gui/runtime/links/Seam.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/training/fiducial/InspectionValueStrip.h"

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

#include <array>

namespace gui
{

class frmFidEditor final : public Form, public FiducialEditorLink
{
public:
    frmFidEditor();

    // Loads the one editor (it shows itself over the owner while it loads)
    // or brings it forward.
    static void Open(Form* owner);

    static constexpr int kBoxCount = 15;
    static constexpr int kTypeCount = 6;
    // The box of the presence threshold, the lowest score that finds a fiducial.
    static constexpr int kThresholdBox = 14;
    // The score's text colours.
    static constexpr std::uint32_t kBlack = 0;
    static constexpr std::uint32_t kRed = 255;

    std::array<NumericBox*, kBoxCount> prmFiducial{};
    std::array<QRadioButton*, kTypeCount> optfidtype{};
    QLabel* lblXAxis;
    QLabel* lblYAxis;
    QLabel* lblTemplate;
    QLabel* lblInnerRadius;
    QLabel* lblOuterRadius;
    QLabel* lblSearchLength;
    QLabel* lblViewOffset;
    QLabel* lblInnerDC;
    QLabel* lblColour;
    QLabel* lblBackGround;
    QLabel* lblMiddle;
    QLabel* lblForeGround;
    QLabel* lblBadCorrValue;
    QGroupBox* Frame1;
    QGroupBox* AlternativesFrame;
    PictureButton* cmdInsertAlternative;
    PictureButton* cmdDeleteAlternative;
    PictureButton* cmdPreviousAlternative;
    PictureButton* cmdNextAlternative;
    PictureButton* cmdReleaseFromFid;
    PictureButton* cmdInspectAlts;
    PictureButton* cmdAutoTrainFids;
    // Why the boxes are disabled: the machine did not admit the read.
    QLabel* lblNotReadNotice;
    InspectionValueStrip* SmartUI1;
    StatusBarControl* StretchStatusBar;

    int iFiducialType = 0;
    int iCurrentFiducial = 0;
    bool bParamsChanged = false;
    bool bReleased = false;

    // FiducialEditorLink
    void UpdateForFiducial(int fiducialNumber) override;

    void cmdNextAlternative_Click();
    void cmdPreviousAlternative_Click();
    void cmdInsertAlternative_Click();
    void cmdDeleteAlternative_Click();
    void cmdInspectAlts_Click();
    void cmdReleaseFromFid_Click();
    void cmdAutoTrainFids_Click();
    void optfidtype_Click(int index);
    void prmFiducial_Change(int index);
    void prmFiducial_GotFocus(int index);

    // True while the boxes show the engine's values of the current
    // alternative, as last read.
    bool ParametersRead() const { return parametersRead_; }

protected:
    void Form_Load() override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int GetCurAltFiducial() const;
    int GetAltFiducialCount() const;
    void GetFiducialParameters();
    void SetFiducialParameters();
    void SetCaption(int fiducialNumber);
    void UpdateAltFids();
    void ManageAltButtons();
    void GotoCurrentFiducial();
    void InspectFiducial(bool inspectAlternatives);
    void UpdateFidStretchValues();
    // The boxes and type options enabled (values read) or disabled with the
    // notice.
    void ShowParametersRead(bool read);

    // Beside its owner, clear of the owner's camera view where the screen
    // has room.
    void PlaceBesideOwner();

    // The owner of the load under way.
    static inline QPointer<Form> owner_;
    bool parametersRead_ = false;
    SeamInstallation seam_;
};

} // namespace gui
