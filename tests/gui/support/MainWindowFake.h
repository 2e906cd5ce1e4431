#pragma once
// A recording stand-in for the operator or the engineer window: a loaded
// window of the given design name holding the panels, buttons and trees the
// start-up's procedures reach by name, which records every call of its
// links in order ("ProcessStateChange(16,0)", "InitialiseTreeView(B1)").

#include "gui/runtime/controls/Panel3D.h"
#include "gui/runtime/controls/tree/TreeModel.h"
#include "gui/runtime/forms/Form.h"
#include "gui/startup/links/LaterWindows.h"

#include <QPointer>
#include <QStringList>

namespace guitest
{

class MainWindowFake final : public gui::OperatorWindowLink, public gui::EngineerWindowLink
{
public:
    explicit MainWindowFake(const char* name);
    ~MainWindowFake() override;

    gui::Form& Window() override { return *window; }
    int iTotalInspection() const override { return 12; }
    int iEngineeringModeInspectionCount() const override { return 34; }
    void SetSelectedReferencePlane(const QString& caption) override { referencePlane = caption; }
    void SetBarcodePanel(const QString& caption) override { barcode = caption; }
    void UpdateStatusBar() override { ++statusBarUpdates; }
    gui::ConsoleList* lbConsoleOutput() override { return console; }
    void ProcessStateChange(int state, int cause) override;
    void SetProgressWidth(int twips) override;
    void ShowPLCEvent(const QString& text) override;
    void SetProgress(int maximum, int value) override;
    void SetPLCEventPanel(const QString& text) override;
    gui::TreeModel& theInspectionTreeView() override { return tree; }
    void InitialiseTreeView(const QString& board) override;
    void FindAutoAssignOption() override;
    QString SelectedProgram() const override { return selectedProgram; }

    // A panel or button of the window by its design name.
    gui::Panel3D& Panel(const char* name) const;
    QWidget& Control(const char* name) const;

    QPointer<gui::Form> window;
    gui::TreeModel tree;
    QStringList calls;
    QString referencePlane = QStringLiteral("unset");
    QString barcode = QStringLiteral("unset");
    QString selectedProgram;
    int statusBarUpdates = 0;
    // The window's console list; none unless a test gives one.
    gui::ConsoleList* console = nullptr;
};

} // namespace guitest
