#pragma once
// The interface page of the preference window: the language of all texts,
// three operator rights kept in the registry, confirmation dialogs,
// automatic inspect and release, and the console, report counter reset,
// system information and PLC board count commands. Registry values are
// written when their box is clicked, the language file when a language is
// chosen: the page stores nothing on unload.

#include "gui/dialogs/pages/PreferencePage.h"
#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/PictureButton.h"

#include <QCheckBox>
#include <QLabel>

#include <array>

namespace gui
{

class frmPrefInterface final : public PreferencePage
{
public:
    // The page sits closer to the title panel than the other pages.
    static constexpr QPoint kOffsetTwips{50, 100};
    // The flags of the program's pictures.
    static constexpr int kEnglishIcon = 14;
    static constexpr int kFrenchIcon = 7;

    explicit frmPrefInterface(PreferencePageHost& host);

    QLabel* lblLang;
    PictureButton* cmdLanguage;
    Panel3D* pnlLanguage;
    std::array<PictureButton*, 2> ribLanguage;
    QLabel* lblConsoleOutput;
    PictureButton* cmdConsole;
    QLabel* lblResetBoardCount;
    PictureButton* cmdResetBoardCount;
    QLabel* lblSystemInfo;
    PictureButton* cmdSysInfo;
    QLabel* lblBoardInformation;
    PictureButton* cmdBoardInformation;
    QCheckBox* chkAllowOperatorsFF;
    QCheckBox* NoPassBoardButtonForOperators;
    QCheckBox* chkNoOperatorsAOF;
    QCheckBox* chkConfirmationDialogs;
    QCheckBox* chkAutoInspect;

    void InitialiseInterfaceTab();
    void SetLanguageIcon();
    void ChangeAllFormLanguage();

    void cmdLanguage_Click();
    void ribLanguage_Click(int index);
    void cmdConsole_MouseUp();
    void cmdResetBoardCount_Click();
    void cmdSysInfo_Click();
    void cmdBoardInformation_Click();
    void chkAllowOperatorsFF_Click();
    void chkNoOperatorsAOF_Click();
    void NoPassBoardButtonForOperators_Click();
    void chkConfirmationDialogs_Click();
    void chkAutoInspect_Click();

    // A right is set when its text in lower case is "true"; a missing
    // value reads as set.
    static bool RightIsSet(const QString& valueName);

protected:
    void Page_Load() override;

private:
    // Writes "True" or "False", creating the key when it is missing; a
    // failed write is told to the user.
    void WriteRight(const QString& valueName, bool set);
};

} // namespace gui
