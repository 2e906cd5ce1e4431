/*
 * Offers the interface language, the operators' rights and some service actions, and lets each box
 * or button take effect through its own handler at once. Loading sets the boxes with the same
 * signals connected, so reading a setting can also run its handler and write the value back. The
 * three rights are stored as text through RightIsSet and WriteRight, while the confirmation and
 * automatic inspection choices are kept in globals. A language choice changes languageOffset,
 * saves the configuration and then renews the captions of the windows it can find, in that order.
 */
#include "gui/preferences/interface/frmPrefInterface.h"

#include "gui/dialogs/messagebox/MessageBox.h"
#include "gui/dialogs/sysinfo/frmSystemInfo.h"
#include "gui/dialogs/utilities/CPLCQuery.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/client/PreferencesClient.h"
#include "gui/preferences/window/PageSettings.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/preferences/window/resPreferences.h"
#include "gui/runtime/forms/CaptionSteps.h"
#include "gui/runtime/forms/Fonts.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/Twips.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/resources/Pictures.h"
#include "gui/runtime/services/MessageBoxFlags.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/runtime/trace/TraceScope.h"
#include "gui/setup/client/SetupClient.h"
#include "gui/setup/plc/frmBoardInformation.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/startup/config/Configuration.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/general/General.h"
#include "gui/startup/general/GuiVersion.h"
#include "gui/startup/general/MachineIOSetting.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/login/resLogin.h"
#include "gui/startup/windows/GeneralConsole.h"
#include "gui/strings/StringTable.h"

#include <QFont>

namespace gui
{

namespace
{

// These are the values languageOffset takes, and the same number is handed to the resource
// routines that set the captions.
constexpr int kEnglishOffset = strings::kEnglish;
constexpr int kFrenchOffset = strings::kFrench;
constexpr int kMachineBoardCount = 6;

// The names under which the rights are stored. Reading and writing share these constants; a
// changed name would no longer find the value stored before.
const QString kCanMarkFails = QStringLiteral("CanOperatorsMarkFails");
const QString kNoAOF = QStringLiteral("NoActionOnFailureForOperators");
const QString kNoPassBoard = QStringLiteral("NoPassBoardButtonForOperators");

// The labels have a fixed size and wrap their text, so a longer translation runs on to further
// lines instead of widening the label.
QLabel* PageLabel(QWidget* parent, const char* name, int left, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(WindowsFont(QStringLiteral("Arial"), 9));
    label->setWordWrap(true);
    PlaceTwips(*label, left, top, 1080, 555);
    return label;
}

PictureButton* PageButton(QWidget* parent, const char* name, int left, int top, int width,
                          int height)
{
    auto* button = new PictureButton(name, parent);
    PlaceTwips(*button, left, top, width, height);
    return button;
}

// Caption on the left, box on the right.
QCheckBox* PageCheck(QWidget* parent, const char* name, int top)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFont(WindowsFont(QStringLiteral("Arial"), 9));
    box->setLayoutDirection(Qt::RightToLeft);
    PlaceTwips(*box, 2520, top, 3255, 375);
    return box;
}

// When there is no picture for the icon, the button keeps the one it has.
void ShowIcon(PictureButton& button, int icon)
{
    if (const auto picture = ProgramPicture(icon))
        button.SetPicture(*picture);
}

// Returns the button pressed, which callers compare with box::kYes or ignore. The key exists
// because MsgBoxEx needs a variable for it; its content is not used afterwards.
int Ask(int textId, int buttons, const QString& title)
{
    QString key;
    return sharedMessageBox().MsgBoxEx(TextOrEmpty(textId), buttons, title, QString(), 0, key, 0,
                                       nullptr, QString());
}

} // namespace

// The language buttons take pnlLanguage as their parent, so the class has to declare the panel
// ahead of ribLanguage: members are initialised in the order of declaration, not in the order of
// this list.
frmPrefInterface::frmPrefInterface(PreferencePageHost& host)
    : PreferencePage("frmPrefInterface", host, kOffsetTwips),
      lblLang(PageLabel(this, "lblLang", 195, 105)),
      cmdLanguage(PageButton(this, "cmdLanguage", 1260, 60, 675, 375)),
      pnlLanguage(new Panel3D("pnlLanguage", this)),
      ribLanguage{PageButton(pnlLanguage, "ribLanguage_0", 75, 60, 615, 375),
                  PageButton(pnlLanguage, "ribLanguage_1", 720, 60, 615, 375)},
      lblConsoleOutput(PageLabel(this, "lblConsoleOutput", 195, 840)),
      cmdConsole(PageButton(this, "cmdConsole", 1260, 825, 675, 555)),
      lblResetBoardCount(PageLabel(this, "lblResetBoardCount", 135, 1800)),
      cmdResetBoardCount(PageButton(this, "cmdResetBoardCount", 1260, 1785, 675, 555)),
      lblSystemInfo(PageLabel(this, "lblSystemInfo", 135, 2760)),
      cmdSysInfo(PageButton(this, "cmdSysInfo", 1260, 2760, 675, 555)),
      lblBoardInformation(PageLabel(this, "lblBoardInformation", 2520, 135)),
      cmdBoardInformation(PageButton(this, "cmdBoardInformation", 5145, 120, 675, 495)),
      chkAllowOperatorsFF(PageCheck(this, "chkAllowOperatorsFF", 720)),
      NoPassBoardButtonForOperators(PageCheck(this, "NoPassBoardButtonForOperators", 1200)),
      chkNoOperatorsAOF(PageCheck(this, "chkNoOperatorsAOF", 1680)),
      chkConfirmationDialogs(PageCheck(this, "chkConfirmationDialogs", 2160)),
      chkAutoInspect(PageCheck(this, "chkAutoInspect", 2640))
{
    gui::PlaceTwips(*pnlLanguage, 1200, 480, 1485, 615);
    pnlLanguage->hide();
    // The panel reaches from 480 down to 1095 and cmdConsole starts at 825, so the two overlap.
    // The console button is created later and would otherwise lie on top of the open panel.
    pnlLanguage->raise();
    // Connects a button so that its handler runs inside Guarded. Only the pointer to the name is
    // captured, so the name has to be a literal or live as long as the page.
    auto click =
        [this](QAbstractButton* button, const char* name, void (frmPrefInterface::*handler)())
    {
        connect(button, &QAbstractButton::clicked, this,
                [this, name, handler] { Guarded(name, [this, handler] { (this->*handler)(); }); });
    };
    click(cmdLanguage, "cmdLanguage_Click", &frmPrefInterface::cmdLanguage_Click);
    click(cmdResetBoardCount, "cmdResetBoardCount_Click",
          &frmPrefInterface::cmdResetBoardCount_Click);
    click(cmdSysInfo, "cmdSysInfo_Click", &frmPrefInterface::cmdSysInfo_Click);
    click(cmdBoardInformation, "cmdBoardInformation_Click",
          &frmPrefInterface::cmdBoardInformation_Click);
    // Uses released, not clicked: Qt sends it also when the pointer is dragged off the button
    // while it is held down.
    connect(cmdConsole, &QAbstractButton::released, this,
            [this] { Guarded("cmdConsole_MouseUp", [this] { cmdConsole_MouseUp(); }); });
    for (int index = 0; index < 2; ++index)
        connect(ribLanguage[static_cast<std::size_t>(index)], &QAbstractButton::clicked, this,
                [this, index]
                { Guarded("ribLanguage_Click", [this, index] { ribLanguage_Click(index); }); });
    // A box's click runs on every change of its value, also one made by the
    // page itself (as loading does).
    auto toggled = [this](QCheckBox* box, const char* name, void (frmPrefInterface::*handler)())
    {
        // Qt sends toggled only when the value really changes. Setting a box to the value it
        // already has runs no handler, which InitialiseInterfaceTab has to allow for.
        connect(box, &QCheckBox::toggled, this,
                [this, name, handler] { Guarded(name, [this, handler] { (this->*handler)(); }); });
    };
    toggled(chkAllowOperatorsFF, "chkAllowOperatorsFF_Click",
            &frmPrefInterface::chkAllowOperatorsFF_Click);
    toggled(chkNoOperatorsAOF, "chkNoOperatorsAOF_Click",
            &frmPrefInterface::chkNoOperatorsAOF_Click);
    toggled(NoPassBoardButtonForOperators, "NoPassBoardButtonForOperators_Click",
            &frmPrefInterface::NoPassBoardButtonForOperators_Click);
    toggled(chkConfirmationDialogs, "chkConfirmationDialogs_Click",
            &frmPrefInterface::chkConfirmationDialogs_Click);
    toggled(chkAutoInspect, "chkAutoInspect_Click", &frmPrefInterface::chkAutoInspect_Click);
}

void frmPrefInterface::Page_Load()
{
    TraceScope trace("frmPrefInterface::Form_Load", Procedure::Sub);
    // This step and SetLanguageIcon exclude each other; with an offset that is neither English nor
    // French the button's picture is not touched.
    if (languageOffset == kEnglishOffset)
        ShowIcon(*cmdLanguage, kEnglishIcon);
    SetLanguageIcon();
    resPreferences::Resources_frmPrefInterface(*this, languageOffset);
    TextStep(844, [this](const QString& t) { cmdResetBoardCount->setToolTip(t); });
    ShowIcon(*ribLanguage[0], kEnglishIcon);
    ShowIcon(*ribLanguage[1], kFrenchIcon);
    InitialiseInterfaceTab();
}

void frmPrefInterface::SetLanguageIcon()
{
    if (languageOffset == kFrenchOffset)
        ShowIcon(*cmdLanguage, kFrenchIcon);
}

// The comparison ignores case, so the "True" that WriteRight stores and the "true" passed here as
// the default both count as set. Any other text, such as "1", counts as not set.
bool frmPrefInterface::RightIsSet(const QString& valueName)
{
    return ReadPageSetting(kGuiSettingsSubKey, valueName, QStringLiteral("true")).toLower() ==
           QLatin1String("true");
}

void frmPrefInterface::InitialiseInterfaceTab()
{
    TraceScope trace("frmPrefInterface::InitialiseInterfaceTab", Procedure::Sub);
    // The box has the opposite sense of the global: ticked means that no confirmation dialogs are
    // shown.
    chkConfirmationDialogs->setChecked(!showConfirmationDialogs);
    chkAutoInspect->setChecked(autoInspectAndRelease.toBool());
    // The intensity page disables the XY table and does not enable it again when it is left;
    // opening this page does.
    SetupClient().EnableXYTable(true);
    chkAllowOperatorsFF->setChecked(RightIsSet(kCanMarkFails));
    if (RightIsSet(kNoAOF))
    {
        // If this changes the box, chkNoOperatorsAOF_Click runs at once: it informs the engine,
        // disables the other box and writes the right back.
        chkNoOperatorsAOF->setChecked(true);
        // Needed for a box that was already ticked, because then no handler runs. The disabled box
        // keeps its tick, so the stored right to mark fails is not lost.
        chkAllowOperatorsFF->setEnabled(false);
    }
    else
    {
        chkNoOperatorsAOF->setChecked(false);
    }
    // Tells the engine the state also when the box did not change, as on a new page where the
    // right is not set.
    StartupClient().SetAOFEnabled(chkNoOperatorsAOF->isChecked());
    NoPassBoardButtonForOperators->setChecked(RightIsSet(kNoPassBoard));
}

// A failed write is reported in a message and not thrown. The handler then ends normally: the box
// keeps its new tick and an engine setting already made stays, while the next load shows what is
// in the registry.
void frmPrefInterface::WriteRight(const QString& valueName, bool set)
{
    if (WritePageSetting(kGuiSettingsSubKey, valueName,
                         set ? QStringLiteral("True") : QStringLiteral("False"), REG_SZ))
        return;
    QString box;
    sharedMessageBox().MsgBoxEx(
        QStringLiteral("The setting \"%1\" could not be stored in the registry.").arg(valueName),
        48, QStringLiteral("Kyv"), QString(), 0, box, 0, nullptr, QString());
}

void frmPrefInterface::chkAllowOperatorsFF_Click()
{
    WriteRight(kCanMarkFails, chkAllowOperatorsFF->isChecked());
}

void frmPrefInterface::chkNoOperatorsAOF_Click()
{
    const bool ticked = chkNoOperatorsAOF->isChecked();
    // The engine comes first: if it refuses with an error, the other box stays as it is and
    // nothing is stored.
    StartupClient().SetAOFEnabled(ticked);
    chkAllowOperatorsFF->setEnabled(!ticked);
    WriteRight(kNoAOF, ticked);
}

void frmPrefInterface::NoPassBoardButtonForOperators_Click()
{
    WriteRight(kNoPassBoard, NoPassBoardButtonForOperators->isChecked());
}

void frmPrefInterface::chkConfirmationDialogs_Click()
{
    // Changes the global and stores nothing here, unlike the boxes for the operators' rights.
    showConfirmationDialogs = !chkConfirmationDialogs->isChecked();
}

void frmPrefInterface::chkAutoInspect_Click()
{
    TraceScope trace("frmPrefInterface::chkAutoInspect_Click", Procedure::Sub);
    if (chkAutoInspect->isChecked())
    {
        autoInspectAndRelease = true;
        return;
    }
    // Switching off does more than switching on: the engine is also put back to manual inspection.
    // The global is cleared first, so it is already off if the engine call fails.
    autoInspectAndRelease = false;
    const StartupClient client;
    // The machine's input and output setting decides which call is used; the one for the other
    // case takes the manual mode alone.
    if (MachineIOSetting::MCIO_ON())
        client.SetInspectionMode(kyvManual, kyvOne);
    else
        client.SetInspectionModeOpto(kyvManual);
}

void frmPrefInterface::cmdLanguage_Click()
{
    // Only opens the choice. Pressing the button again does not close the panel; ribLanguage_Click
    // does that.
    pnlLanguage->show();
}

void frmPrefInterface::ribLanguage_Click(int index)
{
    TraceScope trace("frmPrefInterface::ribLanguage_Click", Procedure::Sub,
                     "Entering with parameters (%)", index);
    // Hidden before anything else, so the panel also closes when saving or renewing the captions
    // fails.
    pnlLanguage->hide();
    if (index == 0)
    {
        ShowIcon(*cmdLanguage, kEnglishIcon);
        languageOffset = kEnglishOffset;
    }
    else if (index == 1)
    {
        ShowIcon(*cmdLanguage, kFrenchIcon);
        languageOffset = kFrenchOffset;
    }
    // Takes no argument, so languageOffset has to hold the new language before this call. The
    // captions follow last, and an error while saving leaves them in the old language.
    Configuration::SaveInterfaceConfiguration();
    ChangeAllFormLanguage();
}

void frmPrefInterface::ChangeAllFormLanguage()
{
    TraceScope trace("frmPrefInterface::ChangeAllFormLanguage", Procedure::Sub);
    // When the page sits in the preference window, the whole window gets its captions anew; with
    // any other host just this page does.
    if (auto* window = dynamic_cast<frmPreferences*>(&Host().Window()))
    {
        resPreferences::Resources_frmPreferences(*window, languageOffset);
        window->update();
    }
    else
    {
        resPreferences::Resources_frmPrefInterface(*this, languageOffset);
    }
    if (EngineerCaptionsLink* engineer = SeamOf<EngineerCaptionsLink>().Find())
    {
        // A local copy is passed, so the callee cannot change the global language through its
        // argument.
        int offset = languageOffset;
        engineer->Resources_frmEngineer(offset);
    }
    // A login window that is not loaded is left out and not created for this.
    if (frmLogin* login = LoadedInstance<frmLogin>())
        resLogin::Resources_frmLogin(*login, languageOffset);
}

void frmPrefInterface::cmdConsole_MouseUp()
{
    General::ShowConsoleWindow();
}

void frmPrefInterface::cmdResetBoardCount_Click()
{
    TraceScope trace("frmPrefInterface::cmdResetBoardCount_Click", Procedure::Sub);
    // Any answer but Yes, also a closed message box, leaves the counter as it is.
    if (Ask(1793, 36, TextOrEmpty(842)) != box::kYes)
        return;
    PreferencesClient().ResetBoardCounter();
    // The engineer window may not exist; the counter is reset all the same and only the caption is
    // skipped.
    if (frmEngineer* engineer = frmPreferences::EngineerWindow())
        General::SetFormCaption(*engineer, TextOrEmpty(409));
}

void frmPrefInterface::cmdSysInfo_Click()
{
    frmSystemInfo& window = FormInstance<frmSystemInfo>();
    window.SetGuiVersion(QString::fromLatin1(MainMod::kGuiVersion));
    window.ShowModeless(this);
}

void frmPrefInterface::cmdBoardInformation_Click()
{
    TraceScope trace("frmPrefInterface::cmdBoardInformation_Click", Procedure::Sub);
    const QString reply = SetupClient().PLCQueryResponse(kMachineBoardCount);
    // An empty reply is reported, and the window is not opened, so no blank counts are shown as if
    // they had been read.
    if (reply.isEmpty())
    {
        Ask(1665, 48, TextOrEmpty(1601));
        return;
    }
    const QStringList words = CPLCQuery().ParsePLCString(reply, 10, 4);
    frmBoardInformation& window = FormInstance<frmBoardInformation>();
    // The order is that of the words in the reply, two for each count, so an entry cannot be moved
    // without showing its numbers under another label.
    const std::array<std::array<QLabel*, 2>*, 5> counts{
        &window.lblNumberBoards, &window.lblNumberFailedBoards, &window.lblNumberGoodBoards,
        &window.lblNumberBoardsInspected, &window.lblBoardsinPassthru};
    // Word count * 2 + half goes to the label: count 3 with half 1 takes word 7, the second label
    // of lblNumberBoardsInspected. If the reply has fewer than ten words, value() gives an empty
    // text and the label stays blank.
    for (std::size_t count = 0; count < counts.size(); ++count)
        for (std::size_t half = 0; half < 2; ++half)
            (*counts[count])[half]->setText(words.value(static_cast<int>(count * 2 + half)));
    // The labels are filled before the window is shown and hold the counts of this one query;
    // pressing the button again asks anew.
    window.ShowModeless(&Host().Window());
}

} // namespace gui
