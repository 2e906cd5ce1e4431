/*
 * Supports the dual-file cases from both ends. On the GUI's side it finds the loaded page, puts
 * scripted file dialogs in place for the life of a scope object and queues the answer to a message
 * box. On the machine's side it lists the stored pairs with xmlstarlet, which shows what the file
 * holds and not what the window believes.
 */
#include "RoadDualFiles.h"

#include "BoxButtons.h"

#include "gui/runtime/globals/Globals.h"
#include "platform/paths/Paths.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace guitest
{

gui::frmPrefDualFiles* LoadedDualFilePage(const gui::frmPreferences& window)
{
    for (gui::PreferencePage* page : window.LoadedPages())
        if (auto* dual = dynamic_cast<gui::frmPrefDualFiles*>(page))
            return dual;
    return nullptr;
}

// The service in use is remembered before the body installs the scripted one. It is held by
// reference, so it must outlive this object.
ScriptedFileDialogsScope::ScriptedFileDialogsScope() : previous_(gui::FileDialogs())
{
    gui::InstallServices({.files = &files});
}

ScriptedFileDialogsScope::~ScriptedFileDialogsScope()
{
    gui::InstallServices({.files = &previous_});
}

void AnswerNextBox(gui::ScriptedDialogs& dialogs, const char* caption)
{
    // Queue the answer before the step that opens the box. The caption is kept as a pointer and
    // must stay valid until then, as a string literal does.
    dialogs.Act([caption](gui::Form& box) { PressBoxButton(box, caption); });
}

QStringList DualFilesXmlRecords()
{
    const std::string file =
        kyv::paths::ToNative((gui::dataFolder + QStringLiteral("DualFiles.xml")).toStdString())
            .string();
    QProcess xmlstarlet;
    // The -m option visits each Record and -n ends its line, so a record prints as, say,
    // "3|4|1|0".
    xmlstarlet.start(QStringLiteral("xmlstarlet"),
                     {QStringLiteral("sel"), QStringLiteral("-t"),
                      QStringLiteral("-m"),  QStringLiteral("/KyvDuals/Record"),
                      QStringLiteral("-v"),  QStringLiteral("@Board1"),
                      QStringLiteral("-o"),  QStringLiteral("|"),
                      QStringLiteral("-v"),  QStringLiteral("@Board2"),
                      QStringLiteral("-o"),  QStringLiteral("|"),
                      QStringLiteral("-v"),  QStringLiteral("@TriggerMode"),
                      QStringLiteral("-o"),  QStringLiteral("|"),
                      QStringLiteral("-v"),  QStringLiteral("@BlockSkipsCount"),
                      QStringLiteral("-n"),  QString::fromStdString(file)});
    if (!xmlstarlet.waitForFinished(30000) || xmlstarlet.exitStatus() != QProcess::NormalExit ||
        xmlstarlet.exitCode() != 0)
    {
        ADD_FAILURE() << "xmlstarlet cannot read " << file << ": "
                      << xmlstarlet.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(xmlstarlet.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace guitest
