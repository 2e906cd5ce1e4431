// The board menu's automatic training wizard and the device-type menu's
// export on the simulated machine. The wizard is stepped through its nine
// stages on the program's own timers and grabbed (from the X screen under
// Xvfb), on a board whose first two locations are written untrained: its
// assignment stage lists them, tries types on them on the machine and
// commits what it assigned, and the next board is judged with it. The
// export copies a device type of the engine's database into a second
// database file, which the engine then holds.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/deviceeditor/client/ExportClient.h"
#include "gui/deviceeditor/export/frmExportDeviceTypes.h"
#include "gui/deviceeditor/links/DeviceTypeExportFeature.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/training/assistant/frmNewTrainingAssistant.h"
#include "gui/training/links/TrainingFeature.h"
#include "gui/training/wizard/frmAutoTrainWiz.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

using namespace gui;
using Road = guitest::RoadFixture;

namespace
{

constexpr int kProcessGuardMs = 20000;
constexpr int kAssignmentGuardMs = 600000;
constexpr int kLearnedBoardGuardMs = 600000;
constexpr int kWizardUntrainedLocations = 2;

// The assignment list's row of a location (the engine may spell it in
// other letter case).
const TreeNode* AssignmentRowOf(TreeControl& list, const QString& location)
{
    for (int i = 1; i <= list.Nodes().Count(); ++i)
        if (list.Nodes().At(i)->Key().compare(location, Qt::CaseInsensitive) == 0)
            return list.Nodes().At(i);
    return nullptr;
}

QByteArray Contents(const QString& file)
{
    QFile read(file);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
}

} // namespace

TEST_F(Road, TheBoardTrainingWizardStepsThroughItsStages)
{
    SynthesiseBoard({QStringLiteral("--untrained"), QString::number(kWizardUntrainedLocations)});
    const auto training = InstallTrainingFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    guitest::EngineerOnDisplay engineer;
    ASSERT_NO_FATAL_FAILURE(guitest::ToTheEngineeringWindow(engineer));
    QStringList untrained;
    for (const auto& [location, kind] : truth)
        if (StartupClient().TypeAssociatedWithLocation(location) == QLatin1String("n0000"))
            untrained << location;
    ASSERT_EQ(untrained.size(), kWizardUntrainedLocations);
    const QString library =
        qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/data/dizovid.dat");
    const QByteArray libraryBefore = Contents(library);
    ASSERT_FALSE(libraryBefore.isEmpty());

    QAction* train =
        guitest::MenuEntryAction(*engineer.window->SSActiveToolBars1, QStringLiteral("Board"),
                                 QStringLiteral("ID_Board"), QStringLiteral("ID_TrainMenuBoard"));
    ASSERT_TRUE(train && train->menu());
    QAction* automatic = nullptr;
    for (QAction* entry : train->menu()->actions())
        if (entry->objectName() == QLatin1String("ID_TrainBoardAuto"))
            automatic = entry;
    ASSERT_NE(automatic, nullptr);
    ASSERT_TRUE(automatic->isEnabled());
    automatic->trigger();
    frmAutoTrainWiz* wizard = LoadedInstance<frmAutoTrainWiz>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->parentWidget(), engineer.window);
    wizard->move(0, 0);
    QTest::qWait(100);
    std::map<QString, QString> assigned;

    wizard->cmdNext->click();
    wizard->optApplication[0]->click();
    wizard->cmdNext->click();
    wizard->optCad->click();
    wizard->cmdNext->click();
    ASSERT_EQ(wizard->iStage, 4);
    // The scans' prompts, answered as an operator would.
    ASSERT_GE(dialogs.ShownBoxes().size(), 2u);
    EXPECT_TRUE(dialogs.ShownBoxes()[0].prompt.startsWith(
        QStringLiteral("Please load a bare board into the machine")));
    EXPECT_EQ(dialogs.ShownBoxes()[1].prompt,
              QStringLiteral("Please define scan region\rAnd press 'OK' when done"));
    QTest::qWait(1500);
    EXPECT_GT(wizard->ProgressWidth(), 30.0);
    EXPECT_TRUE(guitest::NotBlank(guitest::Grabbed(*wizard)));
    EXPECT_TRUE(guitest::SaveGrab(*wizard, QStringLiteral("training-wizard-scan")));

    for (int stage = 5; stage <= 8; ++stage)
    {
        SCOPED_TRACE(stage);
        ASSERT_TRUE(WaitUntil([wizard] { return wizard->cmdNext->isEnabled(); },
                              stage == 7 ? kAssignmentGuardMs : kProcessGuardMs))
            << "the process of stage " << wizard->iStage << " did not end";
        EXPECT_EQ(dialogs.ShownBoxes().back().prompt,
                  QStringLiteral("This stage is complete\rPress 'OK' to proceed"));
        wizard->cmdNext->click();
        EXPECT_EQ(wizard->iStage, stage);
        if (stage == 6)
        {
            // The untrained locations are listed before they are tried.
            ASSERT_EQ(wizard->SSTree1->Nodes().Count(), kWizardUntrainedLocations);
            for (const QString& location : untrained)
                EXPECT_TRUE(AssignmentRowOf(*wizard->SSTree1, location)) << location.toStdString();
            EXPECT_TRUE(guitest::SaveGrab(*wizard, QStringLiteral("training-wizard-assigning")));
        }
        if (stage == 7)
        {
            // Each listed location shows the type it was given, which the
            // engine now holds, and the library file was written.
            for (const QString& location : untrained)
            {
                const QString type = StartupClient().TypeAssociatedWithLocation(location);
                EXPECT_NE(type, QStringLiteral("n0000")) << location.toStdString();
                const TreeNode* row = AssignmentRowOf(*wizard->SSTree1, location);
                ASSERT_NE(row, nullptr) << location.toStdString();
                EXPECT_TRUE(row->Text().contains(u' ' + type + u' ', Qt::CaseInsensitive))
                    << row->Text().toStdString() << " does not show " << type.toStdString();
                assigned[location] = type;
            }
            EXPECT_NE(Contents(library), libraryBefore) << "the library was not written";
        }
    }
    EXPECT_EQ(wizard->PanelInView(), frmAutoTrainWiz::kFinishedPanel);
    EXPECT_TRUE(wizard->Label4->text().startsWith(QStringLiteral("100%  of the board")))
        << wizard->Label4->text().toStdString();
    EXPECT_TRUE(wizard->cmdTrainingAssistant->isVisible());
    EXPECT_TRUE(guitest::NotBlank(guitest::Grabbed(*wizard)));
    EXPECT_TRUE(guitest::SaveGrab(*wizard, QStringLiteral("training-wizard-finish")));

    // Manual Train closes the wizard (and opens the training assistant where
    // its feature is installed).
    wizard->cmdTrainingAssistant->click();
    QTest::qWait(200);
    EXPECT_EQ(LoadedInstance<frmAutoTrainWiz>(), nullptr);

    // The next board is judged with what was learned.
    if (auto* assistant = LoadedInstance<frmNewTrainingAssistant>())
        assistant->Unload(UnloadMode::Code);
    ASSERT_TRUE(guitest::InspectNextBoardOverTheBus(kLearnedBoardGuardMs));
    const std::map<QString, guitest::EngineRecord> records = guitest::EngineRecords();
    for (const auto& [location, type] : assigned)
    {
        ASSERT_TRUE(records.count(location)) << location.toStdString() << " was not inspected";
        EXPECT_EQ(records.at(location).deviceType.toLower(), type.toLower())
            << location.toStdString();
    }
}

TEST_F(Road, AnExportedDeviceTypeLandsInTheDestinationDatabase)
{
    const auto exporting = InstallDeviceTypeExport();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    guitest::EngineerOnDisplay engineer;
    ASSERT_NO_FATAL_FAILURE(guitest::ToTheEngineeringWindow(engineer));

    // A second database: a copy of the one the board program uses.
    const QString installation = qEnvironmentVariable("KYV_INSTALLATION");
    const QString initial = ExportClient().CurrentDatabaseName();
    ASSERT_TRUE(initial.endsWith(QLatin1String(".dat"))) << initial.toStdString();
    const QString destination = QStringLiteral("cad/line2.dat");
    const QString destinationFile = installation + u'/' + destination;
    QFile::remove(destinationFile);
    ASSERT_TRUE(QFile::copy(installation + u'/' + initial, destinationFile));
    const QByteArray copied = Contents(destinationFile);
    const QStringList types = guitest::DeviceLines(destinationFile);
    ASSERT_GE(types.size(), 2) << "the database holds too few device types";

    QAction* entry = guitest::MenuEntryAction(
        *engineer.window->SSActiveToolBars1, QStringLiteral("Tree"),
        QStringLiteral("ID_DeviceType"), QStringLiteral("ID_ExportDeviceType"));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->isEnabled());
    entry->trigger();
    frmExportDeviceTypes* window = LoadedInstance<frmExportDeviceTypes>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(frmExportDeviceTypes::SelectedKey(*window->imgcboSourceDatabase), initial);
    const int line = window->imgcboDestinationDatabase->findData(destination);
    ASSERT_GE(line, 0) << "the second database is not offered";
    window->imgcboDestinationDatabase->setCurrentIndex(line);

    // The first type of the file, which the destination holds already.
    const QString type = types.front();
    ListItem* item = window->lvwDeviceTypes->ListItems().FindItem(type);
    ASSERT_NE(item, nullptr) << type.toStdString();
    window->lvwDeviceTypes->ListItems().SetChecked(*item, true);

    // "&No": nothing is exported, the destination stays as it was, and
    // the board program's database is loaded again at once.
    window->optNo->click();
    window->cmdExport->click();
    EXPECT_EQ(Contents(destinationFile), copied);
    EXPECT_EQ(ExportClient().CurrentDatabaseName(), initial);

    // "&Yes": the type is deleted there, the destination committed, and
    // the source's record appended: the destination now holds it once, last.
    window->optYes->click();
    window->cmdExport->click();
    const QStringList after = guitest::DeviceLines(destinationFile);
    EXPECT_EQ(after.count(type), 1) << after.join(u' ').toStdString();
    EXPECT_EQ(after.back(), type);
    EXPECT_EQ(after.size(), types.size());
    EXPECT_EQ(ExportClient().CurrentDatabaseName(), initial);

    // Closing maps the template back to its own database.
    window->Unload(UnloadMode::Code);
    EXPECT_EQ(ExportClient().CurrentDatabaseName(), initial);
}
