// The GUI program qmGUI: starts as one copy per user session, reaches the
// engine over the session bus (which starts the engine when it does not
// run) and ends when its last window has closed.

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/deviceeditor/links/DeviceTypeExportFeature.h"
#include "gui/engineer/links/EngineerFeature.h"
#include "gui/operator/links/OperatorFeature.h"
#include "gui/preferences/links/PreferencesFeature.h"
#include "gui/preferences/links/ProfileDialogFeature.h"
#include "gui/results/links/BoardFilesFeature.h"
#include "gui/results/links/DatabaseWindowFeature.h"
#include "gui/results/links/ResultsFeature.h"
#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/errors/ErrorBoundary.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/setup/links/SetupFeature.h"
#include "gui/startup/main/MainMod.h"
#include "gui/training/links/TrainingFeature.h"
#include "platform/instance/Pelorin.h"

#include <QApplication>

// Sets up in a fixed order: the Qt application, the engine connection, the start-up platform and
// the features must be in place before MainMod::Main runs, since it may use them all.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Qt's own rule is switched off because the form registry decides the end: the program quits
    // when no form is loaded, so a hidden form keeps it running.
    QApplication::setQuitOnLastWindowClosed(false);

    Pelorin::Instance instance("qmGUI");
    gui::BusEngineConnection engine;
    // Only the address of a local is handed over, so it is withdrawn again before main returns.
    gui::SetEngineConnection(&engine);
    gui::MainMod::SetStartupPlatform({[&instance] { return instance.Lock(); },
                                      [](const char* client, const char* server)
                                      { return Pelorin::ClientServerStart(client, server); }});
    gui::FormRegistry::OnEmpty([] { QApplication::quit(); });
    // The features above the start-up, there from the start.
    const auto operatorFeature = gui::InstallOperatorFeature();
    const auto engineerFeature = gui::InstallEngineerFeature();
    const auto setupFeature = gui::InstallSetupFeature();
    const auto trainingFeature = gui::InstallTrainingFeature();
    const auto deviceTypeExport = gui::InstallDeviceTypeExport();
    const auto deviceEditorFeature = gui::InstallDeviceEditorFeature();
    const auto resultsFeature = gui::InstallResultsFeature();
    const auto preferencesFeature = gui::InstallPreferencesFeature();
    const auto profileDialog = gui::InstallProfileDialogFeature();
    const auto databaseWindow = gui::InstallDatabaseWindowFeature();
    const auto boardFiles = gui::InstallBoardFilesFeature();

    gui::RunGuarded("MainMod", "Main", [] { gui::MainMod::Main(); });
    // If Main leaves no form loaded, the event loop is not entered, as no closing form would be
    // left to end it. The status is then 0.
    const int status = gui::FormRegistry::Loaded().empty() ? 0 : QApplication::exec();
    // The quit observer goes first, so forms that unload during the teardown no longer trigger it.
    gui::FormRegistry::ClearObservers();
    gui::SetEngineConnection(nullptr);
    return status;
}
