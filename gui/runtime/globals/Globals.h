#pragma once
// The GUI's shared globals: one module for the whole program, as every
// window reads and writes them. Each is named as the procedure that writes it
// names it; the other names the windows use for the same value are listed in
// docs/design/gui.md. Objects with a class of their own (the customer
// settings, the display-window parameters, the PLC reply parser) are held
// here by shared pointer; the module of their class creates them. The engine
// object is not one of them: the features reach it through their engine
// clients (EngineClient.h), over the object the start-up took
// (EngineSession.h).

#include "gui/runtime/trace/TraceSwitch.h"

#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>
#include <memory>

namespace gui
{

class CPLCQuery;
class Vistrel;

// Roots and folders, each ending with a backslash.
extern QString installRoot;
extern QString registryRoot;
extern QString cadFolder;
extern QString dataFolder;
extern QString logFolder;
extern QString repFolder;
extern QString imgFolder;

// Language: added to every string id (0 English, 10000 French, 2000 Japanese).
extern int languageOffset;

// Start-up and engine connection.
extern bool initialisationPending;
extern bool asyncRequestPending;
extern bool engineCreateFailed;
extern QString engineVersion;
extern bool showConfirmationDialogs;
extern QString windowsUserName;
extern int applicationMode;
extern int viewPortWidth;
extern int viewPortHeight;
extern std::shared_ptr<Vistrel> theDisplayWindow;
extern std::shared_ptr<CPLCQuery> plcQuery;

// Machine state as the engine last reported it; -1 before the first report.
extern int systemState;
extern int systemCause;

// The state and cause the operator or engineer window last acted on.
struct ProcessedState
{
    int state = 0;
    int cause = 0;
};
extern ProcessedState processedState;

// Inspections and board programs.
extern int failedComponentCount;
extern bool remakePending;
extern std::int32_t asyncRequestId;
extern bool awaPlxControlEnabled;
extern bool autoAssignToPartNumAlg;

// Colours (0x00BBGGRR) of height, area, volume, bridge, X and Y errors.
enum ErrorColour
{
    kHeightColour,
    kAreaColour,
    kVolumeColour,
    kBridgeColour,
    kXColour,
    kYColour,
};
extern std::array<std::uint32_t, 6> errorColours;

// Main-window state.
extern int guiMode; // 0 none, 1 operator window, 2 engineer window
extern bool engineOffline;
extern bool operatorInAOF;
// The logged-in engineer has the developer level.
extern bool developerMode;
// The fail-list entry (1-based, 0 none) selected when the engineer logged in
// during an operator action-on-failure stop.
extern int aofFailPosition;
extern bool emStopFullScreenAllowed;
extern bool emStopDialogShown;
extern bool randRRunActive;
extern QVariant autoInspectAndRelease; // a Boolean held in a variant
extern bool stagePannedAway;
extern bool engineerReady;
extern bool stageKeysActive;
extern bool operatorLevelActive;
extern bool guiVariantSwitch;

// The engineer's main display and the shared keys: the view mode
// (0 camera view, 7 entire frame, 17 going to a fiducial, 18 2-D CAD
// verification, 19 pick area to verify, ...), the part mover, the linked
// files list, the XY-table page's live position, the last straight pan arrow
// shown at an edge (3 up, 4 down, 5 right, 6 left) and the boxes drawn in
// the pick-area view (wide: no 16-bit wrap).
extern int displayViewMode;
extern bool partMoverActive;
extern bool linkedFilesShown;
extern bool xyPositionShown;
extern int panEdgeCursor;
extern std::int64_t boardLayoutBoxCount;
// The operator window's error view (1 2-D view, 2 image, 3 deposit graphic,
// 0 none yet) and the component it shows.
extern int operatorDisplayMode;
extern QString currentFailLocation;

// Device types and false fails.
extern QString currentDeviceType;
extern bool untrainedTypeSelected;
// The type now open is a stencil-height global (set with the type by
// RW38General::SetDeviceType); stencilTypeSelected is its other name.
extern bool numberedUntrainedType;
inline bool& stencilTypeSelected = numberedUntrainedType;
extern bool reverseLogicMode;

// The classification of the name last picked in the engineering window
// (a package-style name, an untrained paste type, a location with a device
// type, none of these): at most one is true.
extern bool packageStyleSelected;
extern bool packageTypeSelected;
extern bool trainedItemSelected;
extern bool untrainedItemSelected;

// The conveyor's automatic width adjustment and the lighting controller.
extern double plxBoardWidth;
extern double awaTargetWidth;
extern bool awaBoardWidthMovePending;
extern bool awaMovingSeen;
extern int awaTimeoutTicks;
extern int awaTimeoutCount;
extern QString lightingControllerRevisions;

// Window utilities.
extern bool appClosing;
extern int savedMousePointer;
extern bool dumpFormTexts;

// The result of the last message box that closed with a result.
extern int messageBoxResult;
// The text field of the input box whose button was pressed last.
extern QString inputBoxText;

// The operator screen's run: its close confirmed by the running-request
// check, the last reset of its statistics, the boards not failed, the
// emergency-stop dialog loaded (cleared by its Okay button), the last mouse
// position over its display (pixels).
extern bool closeConfirmed;
extern QString runLastReset;
extern int runBoardsPassed;
extern bool emStopDialogUp;
extern float operatorMouseX;
extern float operatorMouseY;

// The engineering window: the user asked to quit (set by its closing until
// its next load), the side panel's file list content (0 board programs,
// 1 image files, 2 linked files), the SOIC mode of its display.
extern bool quitRequested;
extern int engineerPanelContent;
extern bool soicModeActive;
// The component last chosen in the engineering window's trees.
extern QString selectedComponentName;
// A tiling run of the board is under way.
extern bool tilingActive;
// The engineering window's commands: how device types are programmed (0 by
// type, 1 by height, 2 by package), what the last device-type command
// selected, the device editor's "editing the global settings of a type"
// (kept outside the editor, which the command may open only afterwards),
// the data panel's refresh held off around a device-type change, and the
// board reloaded after its auto-assign option changed.
extern int programmingMode;
extern bool packageNameSelected;
extern bool globalTypeSelected;
extern bool paTypeSelected;
extern bool locationTypeSelected;
extern bool editingGlobalType;
// The component search's last result command ran on an untrained
// "pa_9999_" type (the device editor's list of alternative types reads it).
extern bool untrainedTypeFromSearch;
extern bool skipCurrentDataRefresh;
// The device-type change from a location shows that location's data itself:
// the same mark.
inline bool& typeFromLocation = skipCurrentDataRefresh;
extern bool autoAssignReloaded;
// The camera page's aperture-mean request runs (cleared when the preference
// window opens).
extern bool apertureMeanRunning;

// Back to the values the program starts with (tests).
void ResetGlobals();

} // namespace gui
