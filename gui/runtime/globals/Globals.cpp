/*
 * Holds the storage and starting values of the state that the GUI's windows share, and one
 * function that puts it all back. The variables are plain: a write notifies nobody and takes no
 * lock, so a reader sees a change only when it next looks. Each starting value stands twice, at
 * its definition and in ResetGlobals, and the two must stay equal.
 */
#include "gui/runtime/globals/Globals.h"

namespace gui
{

// The folders are empty until something assigns them. Nothing here adds the closing backslash that
// the header promises, so the code that assigns a folder must include it.
QString installRoot;
QString registryRoot;
QString cadFolder;
QString dataFolder;
QString logFolder;
QString repFolder;
QString imgFolder;

int languageOffset = 0;

bool initialisationPending = false;
bool asyncRequestPending = false;
bool engineCreateFailed = false;
QString engineVersion;
bool showConfirmationDialogs = false;
QString windowsUserName;
int applicationMode = 0;
int viewPortWidth = 0;
int viewPortHeight = 0;
// Vistrel and CPLCQuery are only forward-declared in the header. A shared pointer allows that,
// since it keeps the deleter chosen where the object was created.
std::shared_ptr<Vistrel> theDisplayWindow;
std::shared_ptr<CPLCQuery> plcQuery;

bool traceEnabled = false;

// The start value lies outside the 0 that processedState begins with, so "no report yet" differs
// from a state of 0 already acted on.
int systemState = -1;
int systemCause = 0;
ProcessedState processedState;

int failedComponentCount = 0;
bool remakePending = false;
std::int32_t asyncRequestId = 0;
bool awaPlxControlEnabled = false;
bool autoAssignToPartNumAlg = false;
// In the 0x00BBGGRR layout 0xFF fills only the red byte, so all six kinds of error start out pure
// red. The order follows ErrorColour, whose values index this array.
std::array<std::uint32_t, 6> errorColours = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

int guiMode = 0;
bool engineOffline = false;
bool operatorInAOF = false;
bool developerMode = false;
int aofFailPosition = 0;
bool emStopFullScreenAllowed = false;
bool emStopDialogShown = false;
bool randRRunActive = false;
// Starts as an invalid variant, not as a stored false; toBool() gives false for both, but
// isValid() tells them apart.
QVariant autoInspectAndRelease;
bool stagePannedAway = false;
bool engineerReady = false;
bool stageKeysActive = false;
bool operatorLevelActive = false;
bool quitRequested = false;
bool apertureMeanRunning = false;
int engineerPanelContent = 0;
bool soicModeActive = false;
bool tilingActive = false;
QString selectedComponentName;
bool guiVariantSwitch = false;

// Zero is a real mode here, the camera view, whereas zero in operatorDisplayMode below means that
// no view has been chosen yet.
int displayViewMode = 0;
bool partMoverActive = false;
bool linkedFilesShown = false;
bool xyPositionShown = false;
int panEdgeCursor = 0;
std::int64_t boardLayoutBoxCount = 0;
int operatorDisplayMode = 0;
QString currentFailLocation;
bool closeConfirmed = false;
QString runLastReset;
int runBoardsPassed = 0;
bool emStopDialogUp = false;
float operatorMouseX = 0;
float operatorMouseY = 0;

QString currentDeviceType;
bool untrainedTypeSelected = false;
int programmingMode = 0;
bool packageNameSelected = false;
bool globalTypeSelected = false;
bool paTypeSelected = false;
bool locationTypeSelected = false;
bool editingGlobalType = false;
bool untrainedTypeFromSearch = false;
// typeFromLocation in the header is a reference to this variable, so setting or clearing either
// name changes both.
bool skipCurrentDataRefresh = false;
bool autoAssignReloaded = false;
// Also reached as stencilTypeSelected, a reference to the same storage, which therefore needs no
// reset of its own.
bool numberedUntrainedType = false;
bool reverseLogicMode = false;

double plxBoardWidth = 0;
double awaTargetWidth = 0;
bool awaBoardWidthMovePending = false;
bool awaMovingSeen = false;
int awaTimeoutTicks = 0;
int awaTimeoutCount = 0;
QString lightingControllerRevisions;

bool appClosing = false;
int savedMousePointer = 0;
bool dumpFormTexts = false;

// All four flags false is a valid state: the picked name belongs to none of the classes. Code that
// sets one must clear the others, as nothing here enforces that at most one is true.
bool packageStyleSelected = false;
bool packageTypeSelected = false;
bool trainedItemSelected = false;
bool untrainedItemSelected = false;

int messageBoxResult = 0;
QString inputBoxText;

// A global added above needs a line here too, or its value carries over from one test to the next.
// It only assigns variables; it closes no window and stops no request under way.
void ResetGlobals()
{
    installRoot.clear();
    registryRoot.clear();
    cadFolder.clear();
    dataFolder.clear();
    logFolder.clear();
    repFolder.clear();
    imgFolder.clear();
    languageOffset = 0;
    initialisationPending = false;
    asyncRequestPending = false;
    engineCreateFailed = false;
    engineVersion.clear();
    showConfirmationDialogs = false;
    windowsUserName.clear();
    applicationMode = 0;
    viewPortWidth = 0;
    viewPortHeight = 0;
    // Gives up this module's share only: the object is destroyed here if no other shared pointer
    // holds it, and otherwise lives on.
    theDisplayWindow.reset();
    plcQuery.reset();
    traceEnabled = false;
    systemState = -1;
    systemCause = 0;
    // The empty braces bring back the struct's own member defaults, state 0 and cause 0.
    processedState = {};
    failedComponentCount = 0;
    remakePending = false;
    asyncRequestId = 0;
    awaPlxControlEnabled = false;
    autoAssignToPartNumAlg = false;
    errorColours.fill(0xFF);
    guiMode = 0;
    engineOffline = false;
    operatorInAOF = false;
    developerMode = false;
    aofFailPosition = 0;
    emStopFullScreenAllowed = false;
    emStopDialogShown = false;
    randRRunActive = false;
    autoInspectAndRelease = QVariant();
    stagePannedAway = false;
    engineerReady = false;
    stageKeysActive = false;
    operatorLevelActive = false;
    guiVariantSwitch = false;
    displayViewMode = 0;
    partMoverActive = false;
    linkedFilesShown = false;
    xyPositionShown = false;
    panEdgeCursor = 0;
    boardLayoutBoxCount = 0;
    operatorDisplayMode = 0;
    currentFailLocation.clear();
    closeConfirmed = false;
    runLastReset.clear();
    runBoardsPassed = 0;
    emStopDialogUp = false;
    operatorMouseX = 0;
    operatorMouseY = 0;
    quitRequested = false;
    engineerPanelContent = 0;
    soicModeActive = false;
    tilingActive = false;
    selectedComponentName.clear();
    currentDeviceType.clear();
    untrainedTypeSelected = false;
    programmingMode = 0;
    packageNameSelected = false;
    globalTypeSelected = false;
    paTypeSelected = false;
    locationTypeSelected = false;
    editingGlobalType = false;
    untrainedTypeFromSearch = false;
    skipCurrentDataRefresh = false;
    autoAssignReloaded = false;
    numberedUntrainedType = false;
    reverseLogicMode = false;
    plxBoardWidth = 0;
    awaTargetWidth = 0;
    awaBoardWidthMovePending = false;
    awaMovingSeen = false;
    awaTimeoutTicks = 0;
    awaTimeoutCount = 0;
    lightingControllerRevisions.clear();
    appClosing = false;
    savedMousePointer = 0;
    dumpFormTexts = false;
    packageStyleSelected = false;
    packageTypeSelected = false;
    trainedItemSelected = false;
    untrainedItemSelected = false;
    messageBoxResult = 0;
    inputBoxText.clear();
    apertureMeanRunning = false;
}

} // namespace gui
