// The training assistant on the virtual machine, on a board whose first two
// locations are written untrained: the engineer trains by reference
// designator from the engineering window's training command, the stage jogs
// to the chosen location, Auto Choose tries the Paste folder's types there,
// the winner is assigned to the location, a new type is made and committed
// to the library, and the next board reports the location with its type.

#include "RoadBus.h"
#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/deviceeditor/links/DeviceEditorFeature.h"
#include "gui/deviceeditor/newalgo/frmNewAlgo.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/controls/StatusBarControl.h"
#include "gui/runtime/controls/listview/ListViewControl.h"
#include "gui/runtime/controls/tree/TreeControl.h"
#include "gui/runtime/controls/values/ValueControls.h"
#include "gui/runtime/engine/EngineObject.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/engine/EngineText.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/client/StartupClient.h"
#include "gui/training/assistant/frmNewTrainingAssistant.h"
#include "gui/training/links/TrainingFeature.h"

#include <QAction>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

using namespace gui;
using Road = guitest::RoadFixture;
using guitest::MachinePoint;
using guitest::SettledTable;

namespace
{

constexpr int kUntrainedLocations = 2;
constexpr int kTrainingTableSettledWithin = 2; // microns between two readings of a table at rest
constexpr int kTrainedBoardGuardMs = 600000;

QString BusCurrentLocation()
{
    const QJsonArray data =
        guitest::BusCall(QStringLiteral("IDatabase"), QStringLiteral("GetCurrentData"));
    return data.isEmpty() ? QString() : data[0].toString();
}

QString BusCurrentType()
{
    const QJsonArray data =
        guitest::BusCall(QStringLiteral("IDatabase"), QStringLiteral("GetCurrentData"));
    return data.size() < 4 ? QString() : data[3].toString();
}

bool TableNear(MachinePoint a, MachinePoint b, int within)
{
    return std::abs(a.x - b.x) <= within && std::abs(a.y - b.y) <= within;
}

QStringList ListedNames(const ListViewControl& list)
{
    QStringList texts;
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        texts << list.ListItems().At(i)->Text();
    return texts;
}

} // namespace

TEST_F(Road, TheEngineerTrainsTheUntrainedLocationsWithTheAssistant)
{
    SynthesiseBoard({QStringLiteral("--untrained"), QString::number(kUntrainedLocations)});
    const auto training = InstallTrainingFeature();
    const auto editorFeature = InstallDeviceEditorFeature();
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    guitest::EngineerOnDisplay engineer;
    ASSERT_NO_FATAL_FAILURE(guitest::ToTheEngineeringWindow(engineer));
    const int locations = static_cast<int>(truth.size());
    ASSERT_GT(locations, kUntrainedLocations);

    // The training command of an untrained location (the display's menu),
    // then the reference designators chosen in the assistant.
    QString first;
    for (const auto& [location, kind] : truth)
        if (StartupClient().TypeAssociatedWithLocation(location) == QLatin1String("n0000"))
            first = first.isEmpty() ? location : first;
    ASSERT_FALSE(first.isEmpty()) << "no untrained location on the board";
    engineer.window->selectedLocation = first;
    QAction* train = guitest::MenuEntryAction(
        *engineer.window->SSActiveToolBars1, QStringLiteral("Board"),
        QStringLiteral("ID_UntrainedLoc"), QStringLiteral("ID_TrainLocation"));
    ASSERT_NE(train, nullptr);
    train->trigger();
    frmNewTrainingAssistant* assistant = LoadedInstance<frmNewTrainingAssistant>();
    ASSERT_NE(assistant, nullptr);
    EXPECT_TRUE(assistant->isVisible());
    const int refDes = assistant->cboUnTrained->findData(QStringLiteral("Ref Designator"));
    ASSERT_GE(refDes, 0);
    assistant->cboUnTrained->setCurrentIndex(refDes);
    emit assistant->cboUnTrained->activated(refDes);
    const QStringList listed = ListedNames(*assistant->theListViewComp);
    ASSERT_EQ(listed.size(), kUntrainedLocations) << listed.join(u' ').toStdString();
    for (const QString& location : listed)
        EXPECT_EQ(StartupClient().TypeAssociatedWithLocation(location), QStringLiteral("n0000"))
            << location.toStdString();

    // The second one chosen: the stage jogs there.
    const QString chosen = listed.at(1);
    assistant->theListViewComp->SetSelectedItem(assistant->theListViewComp->ListItems().At(2));
    assistant->theListViewComp_ItemClick();
    EXPECT_EQ(BusCurrentLocation(), chosen);
    const MachinePoint atLocation = SettledTable();
    IStage& stage = *EngineSession::Current()->Interfaces().stage;
    ASSERT_GE(stage.MoveToRealPoint(atLocation.x - 5000, atLocation.y + 4000), 0);
    ASSERT_GE(EngineSession::Current()->Interfaces().database->JogToComponent(ToEngineText(chosen),
                                                                              kyvLocation),
              0);
    EXPECT_TRUE(TableNear(SettledTable(), atLocation, kTrainingTableSettledWithin))
        << "the assistant's jog left the table at " << atLocation.x << "," << atLocation.y;

    // Auto Choose over the Paste folder.
    TreeNode* paste = assistant->ConfigTree->Nodes().Find(QStringLiteral("pa"));
    ASSERT_NE(paste, nullptr);
    assistant->ConfigTree->SetSelectedItem(paste);
    assistant->GetAlgorithmAssociatedWithDeviceType();
    ASSERT_GT(assistant->ListViewDeviceTypes->ListItems().Count(), 1);
    assistant->TrainingAssisToolBars_ToolClick(QStringLiteral("ID_Search"));
    ASSERT_FALSE(assistant->sDevType.isEmpty()) << "Auto Choose chose nothing";
    const QString winner = assistant->sDevType;
    EXPECT_EQ(BusCurrentType(), winner);
    // Two of the board's locations untrained, as the engine counts them.
    const QString share = assistant->StatusBar1->Panel(1)->text();
    const int shown = share.mid(TextOrEmpty(1022).size()).toInt();
    EXPECT_TRUE(shown == kUntrainedLocations * 100 / locations ||
                shown == (kUntrainedLocations * 100 + locations / 2) / locations)
        << share.toStdString() << " for " << kUntrainedLocations << " of " << locations;

    // Assigned by reference designator: the location's own assignment.
    assistant->TrainingAssisToolBars_ToolClick(QStringLiteral("ID_AsignToRefDes"));
    const QJsonArray how =
        guitest::BusCall(QStringLiteral("IDatabase"), QStringLiteral("HowWasLocationAssigned"),
                         {"ssi", chosen, "", "5"});
    ASSERT_EQ(how.size(), 2);
    // The engine names its locations in capitals; the assistant lists them in lower case.
    EXPECT_EQ(how[0].toString().toLower(), chosen.toLower());
    EXPECT_EQ(how[1].toInt(), kyvLocation);
    EXPECT_EQ(StartupClient().TypeAssociatedWithLocation(chosen), winner);

    // New: "pa_x" made from the winner and committed to the library (the
    // assignment refilled the lists and the folder tree, so the folder and the winner are
    // found and chosen again).
    paste = assistant->ConfigTree->Nodes().Find(QStringLiteral("pa"));
    ASSERT_NE(paste, nullptr);
    assistant->ConfigTree->SetSelectedItem(paste);
    assistant->GetAlgorithmAssociatedWithDeviceType();
    ListItem* winnerItem = assistant->ListViewDeviceTypes->ListItems().FindItem(winner);
    ASSERT_NE(winnerItem, nullptr)
        << winner.toStdString() << " not in "
        << ListedNames(*assistant->ListViewDeviceTypes).join(u' ').toStdString();
    assistant->ListViewDeviceTypes->SetSelectedItem(winnerItem);
    assistant->TrainingAssisToolBars_ToolClick(QStringLiteral("ID_New"));
    frmNewAlgo* created = LoadedInstance<frmNewAlgo>();
    ASSERT_NE(created, nullptr);
    created->txtNewDeviceType->setText(QStringLiteral("pa_x"));
    created->cmdCreate->click();
    EXPECT_FALSE(LoadedInstance<frmNewAlgo>());
    const QString installation = qEnvironmentVariable("KYV_INSTALLATION");
    EXPECT_TRUE(guitest::DeviceLines(installation + QStringLiteral("/data/dizovid.dat"))
                    .contains(QStringLiteral("pa_x")));
    ASSERT_NE(assistant->ListViewDeviceTypes->SelectedItem(), nullptr);
    EXPECT_EQ(assistant->ListViewDeviceTypes->SelectedItem()->Text(), QStringLiteral("pa_x"));

    // The next board, started over the bus: the trained location reports
    // its assigned type.
    assistant->Unload(UnloadMode::Code);
    ASSERT_TRUE(guitest::InspectNextBoardOverTheBus(kTrainedBoardGuardMs));
    const std::map<QString, guitest::EngineRecord> records = guitest::EngineRecords();
    ASSERT_TRUE(records.count(chosen)) << chosen.toStdString() << " was not inspected";
    EXPECT_EQ(records.at(chosen).deviceType, winner);
}
