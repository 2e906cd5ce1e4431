#pragma once
// What the start-up reaches in the windows and procedures of the features
// built on top of it: one link interface each, asked through its seam
// (`SeamOf<Link>()`, gui/runtime/links/Seam.h), which the feature installs
// while it can answer. An empty seam is the feature
// switched off: the caller traces that it is not available and goes on as
// the seam's comment says.

#include "gui/runtime/links/Seam.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace gui
{

class ConsoleList;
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
    virtual ConsoleList* lbConsoleOutput() = 0;
};

// The task chooser's level buttons: without the window a button opens, the
// button is disabled.
class OperatorLevelLink
{
public:
    virtual ~OperatorLevelLink() = default;
    virtual void GotoOperatorLevel() = 0;
};

class EngineerLevelLink
{
public:
    virtual ~EngineerLevelLink() = default;
    virtual void GotoEngineerLevel() = 0;
};

// Shown when the task chooser unloads; without it nothing is shown.
class StagingFormLink
{
public:
    virtual ~StagingFormLink() = default;
    virtual void ShowStagingForm() = 0;
};

// The general-event handlers: their collection is built at start-up and
// each event goes to them. Without them general events are not handled.
class GeneralEventsLink
{
public:
    virtual ~GeneralEventsLink() = default;
    virtual void InitialiseGeneralEvents() = 0;
    virtual void GeneralEvent(const QString& eventDetails) = 0;
};

// A list question of the message pipe: the selected entry, or nothing when
// the user chose none. Without it the engine is answered -1 (no entry
// selected).
class ReportSelectionLink
{
public:
    virtual ~ReportSelectionLink() = default;
    virtual std::optional<int> RepNumberSelect(const QStringList& items) = 0;
};

// The message pipe's "BoardLoaded": the engineer window refreshes its
// inspection tree. Without it nothing is refreshed.
class BoardLoadedLink
{
public:
    virtual ~BoardLoadedLink() = default;
    virtual void BoardLoaded() = 0;
};

} // namespace gui
