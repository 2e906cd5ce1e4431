// The walk over every window the GUI can show, in English and in French, as
// a user meets them on the screen the windows were designed for: every text
// is drawn whole and apart from the others, every window lies on the screen
// and closes with Escape or with its own button (there may be no window
// manager to close it). Modal windows are looked at while they are shown;
// the preference pages inside the preference window.

#include "FormCheck.h"
#include "GuiTest.h"

#include "gui/deviceeditor/devicetypes/frmDeviceTypes.h"
#include "gui/deviceeditor/export/frmExportDeviceTypes.h"
#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/deviceeditor/links/DeviceTypeExportFeature.h"
#include "gui/deviceeditor/newalgo/frmNewAlgo.h"
#include "gui/deviceeditor/window/frmDeviceEditor.h"
#include "gui/dialogs/sysinfo/frmSystemInfo.h"
#include "gui/dialogs/wait/frmWait.h"
#include "gui/engineer/addlocation/frmAddLocation.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/engineer/window/frmActionOnFailure.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/operator/dialogs/frmBlockSkips.h"
#include "gui/operator/dialogs/frmEmStopDialog.h"
#include "gui/operator/dialogs/frmFalseFail.h"
#include "gui/operator/dialogs/frmFidFailEngineer.h"
#include "gui/operator/dialogs/frmFidFailOperator.h"
#include "gui/operator/dialogs/frmPassthru.h"
#include "gui/operator/dialogs/frmProgress.h"
#include "gui/operator/dialogs/frmSavedImageInspectHalt.h"
#include "gui/operator/links/OperatorFeature.h"
#include "gui/operator/windows/frmCompInformation.h"
#include "gui/operator/windows/frmFileSelect.h"
#include "gui/operator/windows/frmOperator.h"
#include "gui/preferences/laser/frmLaserSetupSteps.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/links/ProfileDialogFeature.h"
#include "gui/preferences/proxml/frmPrefProXML.h"
#include "gui/preferences/window/PreferenceTree.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/results/database/frmDatabase.h"
#include "gui/results/database/frmNewDatabaseOption.h"
#include "gui/results/links/BoardFilesFeature.h"
#include "gui/results/links/DatabaseWindowFeature.h"
#include "gui/results/links/ResultsFeature.h"
#include "gui/results/packages/frmPackage.h"
#include "gui/results/packages/frmReload.h"
#include "gui/results/repnumber/frmRepNumberSelect.h"
#include "gui/results/timestamp/frmTimestampFile.h"
#include "gui/results/window/frmInspectAllResults.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/animation/frmAnimateParams.h"
#include "gui/setup/bareboard/frmBareBoardTrainingWizard.h"
#include "gui/setup/conveyor/frmCalibrateAWA.h"
#include "gui/setup/crawltest/frmCrawlTest.h"
#include "gui/setup/crawltest/frmDoCrawlTest.h"
#include "gui/setup/focus/frmFocus.h"
#include "gui/setup/lighting/frmCalibrateOnLocation.h"
#include "gui/setup/lighting/frmLightingController.h"
#include "gui/setup/lighting/frmSetGrayCardLocation.h"
#include "gui/setup/links/SetupFeature.h"
#include "gui/setup/pitest/PiTest.h"
#include "gui/setup/plc/frmBoardInformation.h"
#include "gui/setup/plc/frmMaintanence.h"
#include "gui/setup/plc/frmPLCError.h"
#include "gui/setup/plc/frmPLCInformation.h"
#include "gui/setup/refplane/frmNoRefPlane.h"
#include "gui/setup/refplane/frmRefPlaneNewVendor.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/login/frmLogin.h"
#include "gui/startup/login/frmUserManager.h"
#include "gui/startup/windows/frmConsoleOutput.h"
#include "gui/startup/windows/frmProgressBar.h"
#include "gui/startup/windows/frmSplash.h"
#include "gui/startup/windows/frmSystemError.h"
#include "gui/startup/windows/frmTaskchooser.h"
#include "gui/startup/windows/frmVersionErr.h"
#include "gui/strings/StringTable.h"
#include "gui/training/assistant/frmNewTrainingAssistant.h"
#include "gui/training/colour/frmColour.h"
#include "gui/training/fiducial/frmFidEditor.h"
#include "gui/training/insertion/frmInsertRefDes.h"
#include "gui/training/links/TrainingFeature.h"
#include "gui/training/search/frmFindNew.h"
#include "gui/training/wizard/frmAutoTrainWiz.h"

#include "Veskor/VeskorTypes.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include <functional>
#include <set>
#include <string>

using namespace gui;

namespace guitest
{
namespace
{

class FormWalk;

// One window of the walk: how the user opens it, what is done in it once it
// shows (a preference page chosen), the design name of the window that must
// show and close, and, when Escape does not close it, the button of its own
// that does (null: Escape alone; kByProgram: a window only the program
// closes, that the user waits for).
struct Walked
{
    const char* name;
    std::function<void()> open;
    const char* window;
    const char* closeButton = nullptr;
    std::function<void(Form&)> whenShown = {};
};

constexpr const char* kByProgram = "";

// The one id the table declares without English text (its French text is a
// blank): an English window asks for it and shows nothing, as designed.
constexpr int kDeclaredWithoutEnglish = 491;

void PrintTo(const Walked& walked, std::ostream* out)
{
    *out << walked.name;
}

struct Language
{
    const char* name;
    int offset;
};

class FormWalk : public GuiTest, public testing::WithParamInterface<std::tuple<Walked, Language>>
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Looks at a shown window once (texts and place).
    void Look(Form& window);
    // Escape, then the window's own close button; true when it is gone.
    bool Close(Form& window, const char* closeButton) const;

    std::vector<std::string> problems;

private:
    std::vector<SeamInstallation> features_;
    std::set<const Form*> seen_;
};

void FormWalk::SetUp()
{
    GuiTest::SetUp();
    StartHiddenWindow();
    TakeEngine();
    SetMachineIO(QStringLiteral("1"));
    installRoot = QStringLiteral("c:\\zqx\\");
    dataFolder = QStringLiteral("c:\\zqx\\data\\");
    std::filesystem::create_directories(OnDriveC("zqx/data"));
    engineOffline = false;
    // The machine waits for a board, as after a normal start.
    systemState = kyvWaitingForBoard;
    systemCause = kyvNoAlarm;
    // The simulated machine's view port: its camera's whole frame.
    viewPortWidth = 1280;
    viewPortHeight = 1024;
    // A machine with a board's lists: the reference-plane vendors, the 2-D
    // pass and fail thresholds.
    engine.Returns(
        "ICalibration::GetBareBoardVendorList",
        {OutTexts("VendorNames", {QStringLiteral("Vendor A"), QStringLiteral("Vendor B")})});
    engine.Returns("ICalibration::GetClosestRefPlaneVendor", {OutI4("VendorID", 1)});
    engine.Returns("IDatabase::Get2DPassFailGlobalThresholds",
                   {OutI4s("thresholds", {125, 135, 70, 80})});
    languageOffset = std::get<1>(GetParam()).offset;
    strings::ForgetMissingIdsAsked();
    for (auto install :
         {InstallOperatorFeature, InstallEngineerFeature, InstallSetupFeature,
          InstallTrainingFeature, InstallDeviceTypeExport, InstallDeviceEditorFeature,
          InstallResultsFeature, InstallPreferencesFeature, InstallProfileDialogFeature,
          InstallDatabaseWindowFeature, InstallBoardFilesFeature})
        for (SeamInstallation& seam : install())
            features_.push_back(std::move(seam));
}

void FormWalk::TearDown()
{
    services.dialogs.ActByDefault({});
    ProcessEvents();
    for (Form* form : FormRegistry::Loaded())
        form->Unload(UnloadMode::Code);
    ProcessEvents();
    features_.clear();
    GuiTest::TearDown();
}

void FormWalk::Look(Form& window)
{
    if (!seen_.insert(&window).second)
        return;
    // For review: each window as drawn, into the folder the run names (the
    // walked window under its case's name: one window walks in several views).
    if (const QString folder = qEnvironmentVariable("KYV_WALK_GRABS"); !folder.isEmpty())
    {
        const Walked& walked = std::get<0>(GetParam());
        const QString name = window.objectName() == QString::fromLatin1(walked.window)
                                 ? QString::fromLatin1(walked.name)
                                 : window.objectName();
        window.grab().save(folder + u'/' + name + u'-' +
                           QString::fromLatin1(std::get<1>(GetParam()).name) +
                           QStringLiteral(".png"));
    }
    for (auto found : {TextProblems(window), ScreenProblems(window)})
        problems.insert(problems.end(), found.begin(), found.end());
}

bool FormWalk::Close(Form& window, const char* closeButton) const
{
    if (closeButton == kByProgram)
        return window.Unload(UnloadMode::Code);
    QPointer<Form> guard(&window);
    // Out of the user's way: unloaded, hidden or minimised (the login window
    // minimises on Cancel).
    const auto gone = [&guard]
    {
        return !guard || !guard->isVisible() || !guard->IsLoaded() ||
               guard->State() == WindowState::Minimised;
    };
    QTest::keyClick(&window, Qt::Key_Escape);
    ProcessEvents();
    if (gone() || !closeButton)
        return gone();
    auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(closeButton));
    if (!button || !button->isVisibleTo(&window) || !button->isEnabled())
        return false;
    button->click();
    ProcessEvents();
    return gone();
}

// Two locations of two device types inspected the given number of times.
InspectAllLists InspectedLocations(int runs)
{
    InspectAllLists lists;
    for (int run = 0; run < runs; ++run)
        for (const char* location : {"R1", "C12"})
        {
            lists.RefDes << QString::fromLatin1(location);
            lists.deviceType << QString::fromLatin1(location[0] == 'R' ? "r0603" : "c0805");
            lists.Height << 120 + run;
            lists.Area << 95;
            lists.Volume << 101;
            lists.Xoffset << 3;
            lists.Yoffset << -2;
            lists.Errors << QString();
        }
    return lists;
}

// The window's default instance, shown as its callers show it.
template <class Window> void Show()
{
    FormInstance<Window>().ShowModeless();
}

// A window of its own, by design name.
template <class Window> Walked Own(const char* name, const char* closeButton = nullptr)
{
    return {name, Show<Window>, name, closeButton};
}

// The preference window (modal) on one of its pages.
Walked Page(const char* key)
{
    return {key,
            []
            {
                PreferencesOpenLink* open = SeamOf<PreferencesOpenLink>().Find();
                ASSERT_NE(open, nullptr);
                open->ShowPreferences(nullptr);
            },
            "frmPreferences", nullptr,
            [key](Form& shown)
            {
                auto& window = static_cast<frmPreferences&>(shown);
                window.ConfigTree->SetSelectedItem(
                    window.ConfigTree->Nodes().Find(QString::fromLatin1(key)));
                window.ConfigTree_NodeClick();
                ProcessEvents();
            }};
}

std::vector<Walked> Windows()
{
    std::vector<Walked> windows = {
        Own<frmSplash>("frmSplash", kByProgram),
        // The wait window as its callers show it: with their text.
        {"frmWait", [] { FormInstance<frmWait>().Wait(nullptr, TextOrEmpty(4096), false); },
         "frmWait", kByProgram},
        Own<frmProgressBar>("frmProgressBar", kByProgram),
        Own<frmProgress>("frmProgress", kByProgram),
        Own<frmLogin>("frmLogin", "cmdCancel"),
        Own<frmUserManager>("frmUserManager"),
        Own<frmTaskchooser>("frmTaskchooser"),
        Own<frmConsoleOutput>("frmConsoleOutput"),
        Own<frmSystemError>("frmSystemError"),
        Own<frmVersionErr>("frmVersionErr"),
        Own<frmSystemInfo>("frmSystemInfo"),
        Own<frmOperator>("frmOperator"),
        Own<frmFileSelect>("frmFileSelect"),
        Own<frmCompInformation>("frmCompInformation"),
        // Okay asks the engine to clear the alarm; the state change closes it.
        Own<frmEmStopDialog>("frmEmStopDialog", kByProgram),
        Own<frmFalseFail>("frmFalseFail"),
        Own<frmBlockSkips>("frmBlockSkips"),
        // Closed by the state change that ends the pass-through.
        Own<frmPassthru>("frmPassthru", kByProgram),
        Own<frmFidFailOperator>("frmFidFailOperator"),
        Own<frmFidFailEngineer>("frmFidFailEngineer"),
        Own<frmSavedImageInspectHalt>("frmSavedImageInspectHalt"),
        Own<frmEngineer>("frmEngineer"),
        // With the action-on-failure strip docked into its command strip.
        {"frmEngineer_ActionOnFailure", Show<frmEngineer>, "frmEngineer", nullptr,
         [](Form& window)
         {
             systemState = kyvErrorOnBoard;
             systemCause = kyvActionOnFailure;
             static_cast<frmEngineer&>(window).ProcessStateChange(systemState, systemCause);
             ProcessEvents();
         }},
        // In its text-editor view, with the editor's command strip.
        {"frmEngineer_TextEditor", Show<frmEngineer>, "frmEngineer", nullptr,
         [](Form& window) { static_cast<frmEngineer&>(window).SetViewMode(6, false); }},
        // The docked action-on-failure bar goes with the board's decision.
        Own<frmActionOnFailure>("frmActionOnFailure", kByProgram),
        Own<frmAddLocation>("frmAddLocation"),
        Own<frmDeviceEditor>("frmDeviceEditor"),
        Own<frmDeviceTypes>("frmDeviceTypes"),
        Own<frmExportDeviceTypes>("frmExportDeviceTypes"),
        Own<frmNewAlgo>("frmNewAlgo"),
        Own<frmNewTrainingAssistant>("frmNewTrainingAssistant"),
        Own<frmAutoTrainWiz>("frmAutoTrainWiz"),
        Own<frmFindNew>("frmFindNew"),
        Own<frmFidEditor>("frmFidEditor"),
        Own<frmColour>("frmColour"),
        Own<frmInsertRefDes>("frmInsertRefDes"),
        Own<frmDatabase>("frmDatabase"),
        Own<frmNewDatabaseOption>("frmNewDatabaseOption"),
        Own<frmPackage>("frmPackage"),
        Own<frmReload>("frmReload"),
        Own<frmRepNumberSelect>("frmRepNumberSelect"),
        Own<frmTimestampFile>("frmTimestampFile"),
        // As the device editor's inspect-all shows it: after one run, and as
        // the repeatability report of three.
        {"frmInspectAllResults_Single",
         [] { frmInspectAllResults::ReportSingleInspect(InspectedLocations(1)); },
         "frmInspectAllResults"},
        {"frmInspectAllResults_Multi",
         [] { frmInspectAllResults::ReportMultiInspect(InspectedLocations(3), 3, {}); },
         "frmInspectAllResults"},
        Own<frmLaserSetupSteps>("frmLaserSetupSteps"),
        Own<frmPrefProXML>("frmPrefProXML"),
        Own<frmAnimateParams>("frmAnimateParams"),
        Own<frmBareBoardTrainingWizard>("frmBareBoardTrainingWizard", "cmdAbort"),
        Own<frmCalibrateAWA>("frmCalibrateAWA"),
        Own<frmCrawlTest>("frmCrawlTest"),
        Own<frmDoCrawlTest>("frmDoCrawlTest"),
        Own<frmFocus>("frmFocus"),
        Own<frmCalibrateOnLocation>("frmCalibrateOnLocation", "CmdCancel"),
        Own<frmLightingController>("frmLightingController"),
        Own<frmSetGrayCardLocation>("frmSetGrayCardLocation"),
        Own<PiTest>("PiTest"),
        Own<frmBoardInformation>("frmBoardInformation"),
        Own<frmMaintanence>("frmMaintanence"),
        Own<frmPLCError>("frmPLCError"),
        Own<frmPLCInformation>("frmPLCInformation"),
        // Over the operator screen, when a board has no reference plane:
        // closed by going on with a vendor.
        {"frmNoRefPlane",
         []
         {
             FormInstance<frmOperator>().ShowModeless();
             FormInstance<frmNoRefPlane>().ShowModeless(&FormInstance<frmOperator>());
         },
         "frmNoRefPlane", "cmdContinue"},
        // Opened by the reference-plane page over the preference window.
        {"frmRefPlaneNewVendor",
         []
         {
             static QWidget preferenceWindow;
             (new frmRefPlaneNewVendor(preferenceWindow))->ShowModeless();
         },
         "frmRefPlaneNewVendor"},
    };
    for (const PreferenceNode& node : PreferenceNodes())
        windows.push_back(Page(node.key));
    return windows;
}

std::string CaseName(const testing::TestParamInfo<std::tuple<Walked, Language>>& info)
{
    std::string name =
        std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

TEST_P(FormWalk, TextsFitTheWindowFitsTheScreenAndItCloses)
{
    const Walked& walked = std::get<0>(GetParam());
    const QString name = QString::fromLatin1(walked.window);
    bool closed = false;
    bool shown = false;
    // A modal window is looked at and closed while it is shown.
    services.dialogs.ActByDefault(
        [&](Form& window)
        {
            if (window.objectName() == name)
            {
                if (walked.whenShown)
                    walked.whenShown(window);
                Look(window);
                shown = true;
                closed = Close(window, walked.closeButton);
            }
            else
                Look(window);
        });
    walked.open();
    ProcessEvents();
    // A modeless window: what is done in it first, then every window shown.
    Form* target = FormRegistry::Find(name);
    if (target && target->isVisible() && walked.whenShown && !shown)
        walked.whenShown(*target);
    for (Form* window : FormRegistry::Loaded())
        if (window->isVisible())
            Look(*window);
    if (target = FormRegistry::Find(name); target && target->isVisible())
    {
        shown = true;
        closed = Close(*target, walked.closeButton);
    }
    EXPECT_TRUE(shown) << walked.name << " was not shown";
    EXPECT_TRUE(closed || walked.closeButton == kByProgram)
        << walked.name << " stays open after Escape and its own close button";
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    // Every text the window asked for is in the table in this language.
    for (const int id : strings::MissingIdsAsked())
        if (id != kDeclaredWithoutEnglish)
            ADD_FAILURE() << "string " << id << " is not in the table";
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FormWalk,
                         testing::Combine(testing::ValuesIn(Windows()),
                                          testing::Values(Language{"English", strings::kEnglish},
                                                          Language{"French", strings::kFrench})),
                         CaseName);

} // namespace
} // namespace guitest
