#pragma once
// What the start-up reaches in windows and procedures built on top of it:
// each is a seam that the window installs when it exists. An empty seam is
// the feature switched off: the caller traces that it is not available and
// goes on as the seam's comment says.

#include <QListWidget>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace gui
{

class Form;

// The operator window, while it is loaded.
class OperatorWindowLink
{
public:
    virtual ~OperatorWindowLink() = default;
    virtual Form& Window() = 0;
    virtual int iTotalInspection() const = 0;
    // The captions of its panels SelectedReferencePlane and BarcodePanel.
    virtual void SetSelectedReferencePlane(const QString& caption) = 0;
    virtual void SetBarcodePanel(const QString& caption) = 0;
};

// The engineer window, while it is loaded.
class EngineerWindowLink
{
public:
    virtual ~EngineerWindowLink() = default;
    virtual Form& Window() = 0;
    virtual int iEngineeringModeInspectionCount() const = 0;
    virtual void UpdateStatusBar() = 0;
    virtual QListWidget* lbConsoleOutput() = 0;
};

struct LaterWindows
{
    OperatorWindowLink* operatorWindow = nullptr;
    EngineerWindowLink* engineerWindow = nullptr;

    // The task chooser's buttons: without them the buttons are disabled.
    std::function<void()> gotoEngineerLevel;
    std::function<void()> gotoOperatorLevel;
    // Shown when the task chooser unloads; without it nothing is shown.
    std::function<void()> showStagingForm;

    // The general-event handlers: their collection is built at start-up
    // (without it, general events are not handled) and each event goes to
    // them.
    std::function<void()> initialiseGeneralEvents;
    std::function<void(const QString& eventDetails)> generalEvent;

    // A list question of the message pipe: the selected entry, or nothing
    // when the user chose none. Without it the engine is answered -1 (no
    // entry selected).
    std::function<std::optional<int>(const QStringList& items)> repNumberSelect;
    // The message pipe's "BoardLoaded": the engineer window refreshes its
    // inspection tree. Without it nothing is refreshed.
    std::function<void()> boardLoaded;
};

// The seams in use (the windows set their members; tests reset them).
LaterWindows& Later();

} // namespace gui
