#pragma once
// The dual-file page of the road: the page the preference window shows and
// the pairs the engine wrote into the machine's data\DualFiles.xml, read
// back with xmlstarlet as an outside program.

#include "gui/preferences/dualfiles/frmPrefDualFiles.h"
#include "gui/preferences/window/frmPreferences.h"
#include "gui/runtime/services/ScriptedServices.h"

#include <QStringList>

namespace guitest
{

// The dual-file page the window holds loaded; null when it holds none.
gui::frmPrefDualFiles* LoadedDualFilePage(const gui::frmPreferences& window);

// The file dialogs scripted while it lives (the road's are the program's);
// the ones in use before again after, whichever way the test leaves.
class ScriptedFileDialogsScope
{
public:
    ScriptedFileDialogsScope();
    ~ScriptedFileDialogsScope();
    ScriptedFileDialogsScope(const ScriptedFileDialogsScope&) = delete;
    ScriptedFileDialogsScope& operator=(const ScriptedFileDialogsScope&) = delete;

    gui::ScriptedFileDialogs files;

private:
    gui::FileDialogService& previous_;
};

// The next message box answered with its button of this caption.
void AnswerNextBox(gui::ScriptedDialogs& dialogs, const char* caption);

// "Board1|Board2|TriggerMode|BlockSkipsCount" of every Record of the data
// folder's DualFiles.xml, in file order; a failure of the test (and nothing)
// when xmlstarlet cannot read it.
QStringList DualFilesXmlRecords();

} // namespace guitest
