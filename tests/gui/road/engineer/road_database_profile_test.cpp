// The engineering window's database window and profile parameters dialog on
// the simulated machine. The database window has the engine write a reduced
// copy of the board's library, loads it for the board program (the engine's
// database map names it) and refuses deleting the loaded library and a name
// outside the data folder; the profile dialog's values land in the board's
// profile file as the dialog sent them.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/deviceeditor/client/ExportClient.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/preferences/links/ProfileDialogFeature.h"
#include "gui/preferences/proxml/frmPrefProXML.h"
#include "gui/results/database/frmDatabase.h"
#include "gui/results/links/DatabaseWindowFeature.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

void TriggerBoardEntry(frmEngineer& window, const char* id)
{
    QAction* entry = guitest::MenuEntryAction(*window.SSActiveToolBars1, QStringLiteral("Board"),
                                              QStringLiteral("ID_Board"), QString::fromLatin1(id));
    ASSERT_NE(entry, nullptr) << id;
    ASSERT_TRUE(entry->isEnabled()) << id;
    entry->trigger();
}

// The first element of that name in an XML file, through xmlstarlet.
QString XmlValue(const QString& file, const QString& tag)
{
    QProcess process;
    process.start(QStringLiteral("xmlstarlet"),
                  {QStringLiteral("sel"), QStringLiteral("-t"), QStringLiteral("-v"),
                   QStringLiteral("(//%1)[1]").arg(tag), file});
    if (!process.waitForFinished(20000))
        return QStringLiteral("<no answer>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void SelectKey(ListViewControl& list, const QString& key)
{
    list.SetSelectedItem(list.ListItems().Find(key));
}

} // namespace

TEST_F(Road, TheDatabaseWindowCreatesLoadsAndGuardsTheLibraries)
{
    const auto feature = InstallDatabaseWindowFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    guitest::EngineerOnDisplay engineer;
    ASSERT_NO_FATAL_FAILURE(guitest::ToTheEngineeringWindow(engineer));
    const QString installation = qEnvironmentVariable("KYV_INSTALLATION");
    const QString board = StartupClient().BoardTemplate();
    const QString parent = ExportClient().CurrentDatabaseName();
    ASSERT_TRUE(parent.endsWith(QLatin1String(".dat"))) << parent.toStdString();
    const QStringList parentTypes = guitest::DeviceLines(installation + u'/' + parent);
    QFile::remove(installation + QStringLiteral("/data/demo2.dat"));

    ASSERT_NO_FATAL_FAILURE(TriggerBoardEntry(*engineer.window, "ID_ManageDatabase"));
    frmDatabase* window = LoadedInstance<frmDatabase>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(engineer.window->isEnabled());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Database Management (%1)").arg(parent));

    // Advanced Create, as its drop-down entry raises it.
    SelectKey(*window->ListViewNew, parent);
    window->Text1->SetText(QStringLiteral("demo2.dat"));
    window->tlbDatabase_ToolClick(QStringLiteral("ID_AdvancedCreate"));
    const QStringList reduced =
        guitest::DeviceLines(installation + QStringLiteral("/data/demo2.dat"));
    ASSERT_FALSE(reduced.isEmpty()) << "the engine wrote no reduced library";
    for (const QString& type : reduced)
        EXPECT_TRUE(parentTypes.contains(type)) << type.toStdString();
    EXPECT_LE(reduced.size(), parentTypes.size());

    // Load: the board program is mapped to the new library.
    ASSERT_NE(window->ListViewExisting->ListItems().Find(QStringLiteral("data/demo2.dat")),
              nullptr);
    SelectKey(*window->ListViewExisting, QStringLiteral("data/demo2.dat"));
    window->CmdLoad->click();
    EXPECT_EQ(ExportClient().CurrentDatabaseName(), QStringLiteral("data/demo2.dat"));
    QFile map(installation + QStringLiteral("/data/database_map.txt"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    bool mapped = false;
    for (const QByteArray& line : map.readAll().split('\n'))
    {
        const QString text = QString::fromLatin1(line);
        mapped = mapped || (text.contains(board) && text.contains(QLatin1String("demo2.dat")));
    }
    EXPECT_TRUE(mapped) << "the database map does not name demo2.dat for " << board.toStdString();

    // The loaded library cannot be deleted.
    dialogs.Clear();
    SelectKey(*window->ListViewBackup, QStringLiteral("data/demo2.dat"));
    window->CmdDelete->click();
    EXPECT_TRUE(QFile::exists(installation + QStringLiteral("/data/demo2.dat")));
    ASSERT_EQ(dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(dialogs.ShownBoxes()[0].prompt.contains(QLatin1String("cannot be deleted")));

    // A name that leaves the data folder is refused; no file appears.
    const QStringList before = QDir(installation).entryList(QDir::Files);
    dialogs.Clear();
    window->Text1->SetText(QStringLiteral("../x.dat"));
    window->CmdCreate->click();
    ASSERT_EQ(dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(dialogs.ShownBoxes()[0].prompt.contains(QLatin1String("valid")));
    EXPECT_EQ(QDir(installation).entryList(QDir::Files), before);
    EXPECT_FALSE(QFile::exists(installation + QStringLiteral("/../x.dat")));

    // Back to the board's own library.
    SelectKey(*window->ListViewExisting, parent);
    window->CmdLoad->click();
    window->Unload(UnloadMode::ControlMenu);
    EXPECT_TRUE(engineer.window->isEnabled());
}

TEST_F(Road, TheProfileDialogSavesWhatItSent)
{
    const auto feature = InstallProfileDialogFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    guitest::EngineerOnDisplay engineer;
    ASSERT_NO_FATAL_FAILURE(guitest::ToTheEngineeringWindow(engineer));
    const QString board = StartupClient().BoardTemplate();

    ASSERT_NO_FATAL_FAILURE(TriggerBoardEntry(*engineer.window, "ID_ModifyProXML"));
    frmPrefProXML* dialog = LoadedInstance<frmPrefProXML>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), board + QStringLiteral(".pro.xml"));
    dialog->SaveAcqPlanCheckBox->SetValue(CheckBox::Checked);
    const frmPrefProXML::SentValues sent = dialog->ValuesToSend();
    dialog->cmdOK->click();
    EXPECT_EQ(LoadedInstance<frmPrefProXML>(), nullptr);

    const QString file = guitest::CadFile(".pro.xml");
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(XmlValue(file, QStringLiteral("SaveAcquisitionPlan")), QStringLiteral("True"));
    for (int i = 1; i <= 24; ++i)
        EXPECT_EQ(XmlValue(file, sent.tags[i]), sent.values[i]) << sent.tags[i].toStdString();
}
