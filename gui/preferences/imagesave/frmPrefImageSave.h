#pragma once
// The image-save page: the engine saves the images of chosen components of
// the next boards (device types by algorithm, reference designators) into
// the good or bad image tree or its plain image folder, for a number of
// inspections, clearing the old images of those types first when asked.
// Nothing is sent before Apply; leaving the page sends nothing.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/values/NumericBox.h"
#include "gui/runtime/controls/values/ValueControls.h"

#include <QGroupBox>
#include <QPushButton>

namespace gui
{

// Set while the page has filled its tree and list; cleared by its unload and
// by the preference window's load.
extern bool imageSaveTreeBuilt;

class frmPrefImageSave final : public PreferencePage
{
public:
    // The engine keeps each text in a field of this many characters.
    static constexpr int kEngineFieldChars = 19;
    // comboImageDir's entries, counted from 0.
    enum Directory
    {
        kNone = 0,
        kGood = 1,
        kBad = 2,
    };

    explicit frmPrefImageSave(PreferencePageHost& host);

    Panel3D* pnlImageSave;
    QGroupBox* frameSaveDevTypeImages;
    TreeControl* treeAlgorithmTypes;
    CheckBox* chkSelectAllDeviceTypes;
    QGroupBox* frameSaveCompImages;
    TextBox* txtRefDesName;
    QGroupBox* frameImageDirectories;
    ComboBox* comboImageDir;
    QGroupBox* frmNumInspectsSave;
    NumericBox* numboxNoBoardsToSave;
    CheckBox* chkClearOldImages;
    QPushButton* cmdSaveImagesApply;

    // The arguments Apply sends.
    int GetSaveType() const;
    QString GetAlgFirstChars() const;
    QString GetRefDesChars() const;

protected:
    void Page_Load() override;
    void Page_Unload() override;

private:
    void SetCaptions();
    void InitialiseImageSaveTab();
    void chkSelectAllDeviceTypes_Click();
    void comboImageDir_Click();
    void cmdSaveImagesApply_Click();
};

} // namespace gui
