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

// Window utilities.
extern bool appClosing;
extern int savedMousePointer;
extern bool dumpFormTexts;

// The result of the last message box that closed with a result.
extern int messageBoxResult;
// The text field of the input box whose button was pressed last.
extern QString inputBoxText;

// Back to the values the program starts with (tests).
void ResetGlobals();

} // namespace gui
