#pragma once
// The fixture of the GUI's road on the virtual machine. It runs inside a
// simulated machine's profile (run_in_profile.sh, whose exports name the
// installation, registry and drives): it synthesises the demo's board into
// the installation and reads its truth, registers the engine for activation
// on the private bus, and starts the GUI as qmGUI does (MainMod::Main over
// BusEngineConnection with the program's Qt services). Only the dialog
// service is scripted: every box is recorded and answered with its first
// button, as an operator would.

#include "gui/runtime/engine/BusEngine.h"
#include "gui/runtime/links/Seam.h"
#include "gui/runtime/services/ScriptedServices.h"
#include "platform/instance/Pelorin.h"

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

class QAction;
class QWidget;

namespace gui
{
class ToolBarControl;
class Form;
class frmLogin;
class frmOperator;
class frmTaskchooser;
} // namespace gui

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace guitest
{

// How long two boards may take through the line, in and out with their
// scans: a hang guard, not a timing.
constexpr int kTwoBoardsGuardMs = 600000;

class RoadFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // MainMod::Main; true when the start-up's request ended (the splash
    // closed and the task chooser shown) within the guard.
    bool StartTheGui();

    // Writes the road board into the profile's installation (boardsynth with
    // the options added to the fixture's own); SetUp writes it without any.
    void SynthesiseBoard(const QStringList& options = {});

    // Kind of each location of the synthesised board ("clean", "missing", ...).
    std::map<QString, QString> truth;
    // True height of each location (microns).
    std::map<QString, int> truthHeight;
    gui::ScriptedDialogs dialogs;

private:
    std::unique_ptr<Pelorin::Instance> instance_;
    std::unique_ptr<gui::BusEngineConnection> engine_;
    // The features above the start-up, installed as the program does.
    std::vector<gui::SeamInstallation> features_;
};

// The synthesised board's name (the profile's).
inline constexpr const char* kRoadBoard = "road";

// Once the machine waits for a board, one manual inspection requested over
// the bus; true when its request ended within the guard (events let through).
bool InspectOneBoard();

// The task chooser's operator button pressed once the GUI allows the switch
// (the machine waits for a board or holds one): on a line whose boards arrive
// from the start, a board may be under inspection when the chooser opens.
// The operator screen, or null when it did not open within the guard.
gui::frmOperator* EnterOperatorLevel(gui::frmTaskchooser& chooser);

// What the profile's simulated PLC logged (run/sim_plc.log): what happened to
// each board on the line ("board 1 road left bad").
QString LineLog();

// The widget as shown: from the X screen when there is one (Xvfb), else as
// the widget paints itself. Null when the widget is not wholly on the X screen.
QImage Grabbed(QWidget& widget);

// The Qt action of a tool in the menu of a menu tool that a band holds: what
// the user picks from that menu; null when the menu does not hold it.
QAction* MenuEntryAction(gui::ToolBarControl& bar, const QString& band, const QString& menu,
                         const QString& tool);

// More than one colour among the image's pixels (every fourth of each line).
bool NotBlank(const QImage& image);

// The widget as shown, saved for review as NAME-PLATFORM.png (offscreen or
// xcb) in gui-grabs beside the test program; false when it could not be written.
bool SaveGrab(QWidget& widget, const QString& name);

// A movement to the point with the left button held, then a short wait.
void MoveHeld(QWidget& picture, QPoint at);
// Types a password into the shared input box and confirms it (0: with
// Enter, else with its second button).
void TypePassword(gui::Form& box, const char* password, int button);
// Types the user and password into the login window and presses Enter.
void LogIn(gui::frmLogin& login, const char* user, const char* password);
// The first login of the machine from the task chooser's engineer button:
// the administrator's password set at the prompt, then the engineer created
// in the user manager. The login window, shown again for the next login;
// null when it did not open.
gui::frmLogin* CreateFirstEngineer(gui::frmTaskchooser& chooser, gui::ScriptedDialogs& dialogs,
                                   const char* administratorSecret, const char* engineer,
                                   const char* engineerSecret);

// A point of the machine's table (microns).
struct MachinePoint
{
    int x = 0;
    int y = 0;
    bool operator==(const MachinePoint&) const = default;
};

// Where the table stands, as the engine's stage object answers
// (GetXYCoordinates); a refused call fails the test.
MachinePoint StagePosition();

// A location's record as the engine's GetInspectAllResults gives it: height
// in microns, area and volume in per mille of nominal, the failed checks.
struct EngineRecord
{
    QString deviceType;
    int height = 0;
    int area = 0;
    int volume = 0;
    QString errorText;
    bool operator==(const EngineRecord&) const = default;
};

// The last board's records by location (the first record of a location
// that has several); a refused call fails the test.
std::map<QString, EngineRecord> EngineRecords();

// The measured-value panels ("HeightMeasuredValue", ..., "BridgingMeasuredValue")
// that the failed checks of an error text ("<Area.>Height.") colour, each
// with its error colour.
std::map<QString, std::uint32_t> FailureColours(const QString& errorText);

} // namespace guitest
