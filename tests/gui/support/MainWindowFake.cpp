/*
 * Builds a real form filled with named child controls, so that code which looks controls up by
 * name finds them, and records the link calls as text. The form is made on the heap and watched
 * through a QPointer, since it can be unloaded before the fake goes. Panel and Control give a test
 * the same children for checking.
 */
#include "MainWindowFake.h"

#include <QPushButton>

namespace guitest
{

MainWindowFake::MainWindowFake(const char* name) : window(new gui::Form(name))
{
    // The window is the parent and so owns the panels. A panel that the code under test looks up
    // by name has to be in this list.
    for (const char* panel :
         {"InspectionResult_1",  "InspectionResult_2",  "InspectionResult_3", "InspectionResult_4",
          "InspectionResult_5",  "InspectionResult_6",  "InspectionResult_7", "FailureResult",
          "XOffsetLow",          "XOffsetHigh",         "YOffsetLow",         "YOffsetHigh",
          "BridgingResult",      "CycleTime",           "InspectionTime",     "FailedCount",
          "VolumeErrorMinCount", "VolumeErrorMaxCount", "AreaErrorMinCount",  "AreaErrorMaxCount",
          "HeightErrorMinCount", "HeightErrorMaxCount", "XErrorMinCount",     "XErrorMaxCount",
          "YErrorMinCount",      "YErrorMaxCount",      "BridgeErrorCount"})
        new gui::Panel3D(panel, window);
    // QPushButton takes no name in its constructor, so the object name needed for the lookup is
    // set afterwards.
    for (const char* button :
         {"cmdInspect", "cmdRelease", "cmdPreferences", "cmdFind", "cmdRemake"})
        (new QPushButton(window))->setObjectName(QString::fromLatin1(button));
    tree.Add(nullptr, QStringLiteral("Failed Components"), QStringLiteral("Failed:"));
    // Comes last, so the controls are already there when the form loads.
    window->Load();
}

MainWindowFake::~MainWindowFake()
{
    // The pointer is null once the form has been deleted, and a form already unloaded must not be
    // unloaded again.
    if (window && window->IsLoaded())
        window->Unload();
}

void MainWindowFake::ProcessStateChange(int state, int cause)
{
    calls.append(QStringLiteral("ProcessStateChange(%1,%2)").arg(state).arg(cause));
}

void MainWindowFake::SetProgressWidth(int twips)
{
    calls.append(QStringLiteral("SetProgressWidth(%1)").arg(twips));
}

void MainWindowFake::ShowPLCEvent(const QString& text)
{
    calls.append(QStringLiteral("ShowPLCEvent(%1)").arg(text));
}

void MainWindowFake::SetProgress(int maximum, int value)
{
    calls.append(QStringLiteral("SetProgress(%1,%2)").arg(maximum).arg(value));
}

void MainWindowFake::SetPLCEventPanel(const QString& text)
{
    calls.append(QStringLiteral("SetPLCEventPanel(%1)").arg(text));
}

void MainWindowFake::InitialiseTreeView(const QString& board)
{
    calls.append(QStringLiteral("InitialiseTreeView(%1)").arg(board));
}

void MainWindowFake::FindAutoAssignOption()
{
    calls.append(QStringLiteral("FindAutoAssignOption"));
}

gui::Panel3D& MainWindowFake::Panel(const char* name) const
{
    // The result is dereferenced unchecked, so the name must be one of the panels made in the
    // constructor.
    return *window->findChild<gui::Panel3D*>(QString::fromLatin1(name));
}

QWidget& MainWindowFake::Control(const char* name) const
{
    return *window->findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace guitest
