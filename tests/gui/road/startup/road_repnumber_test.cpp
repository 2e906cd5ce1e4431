// The rep number selection on an off-line station with two saved image sets
// of the board: a board requested over the bus makes the engine ask which
// set to inspect; the window lists both, a double click on the second
// answers 1 and the engine inspects that set; the next request asks whether
// to inspect the board again with that set's report number.

#include "RoadFixture.h"

#include "gui/results/links/ResultsFeature.h"
#include "gui/results/repnumber/frmRepNumberSelect.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"

#include <QTest>

using namespace gui;
using Road = guitest::RoadFixture;

TEST_F(Road, TheOperatorPicksTheSavedSetTheOfflineStationInspects)
{
    SynthesiseBoard({QStringLiteral("--saved-scans"), QStringLiteral("1@S")});
    SynthesiseBoard({QStringLiteral("--saved-scans"), QStringLiteral("2@S")});
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(engineOffline) << "not an off-line station";
    const std::vector<SeamInstallation> resultsFeature = InstallResultsFeature();

    std::vector<QStringList> questions;
    dialogs.ActByDefault(
        [&questions](Form& form)
        {
            auto* window = dynamic_cast<frmRepNumberSelect*>(&form);
            if (!window)
                return;
            QStringList entries;
            for (int row = 0; row < window->List1->count(); ++row)
                entries << window->List1->item(row)->text();
            questions.push_back(entries);
            if (window->List1->count() < 2)
                return;
            QListWidgetItem* second = window->List1->item(1);
            const QPoint centre = window->List1->visualItemRect(second).center();
            QTest::mouseClick(window->List1->viewport(), Qt::LeftButton, {}, centre);
            QTest::mouseDClick(window->List1->viewport(), Qt::LeftButton, {}, centre);
        });

    ASSERT_TRUE(guitest::InspectOneBoard()) << "the first request did not end";
    ASSERT_EQ(questions.size(), 1u);
    ASSERT_EQ(questions[0].size(), 2) << questions[0].join(u'|').toStdString();
    const QString chosen = questions[0][1];
    const int reportNumber = chosen.section(u'@', 0, 0).toInt();
    EXPECT_TRUE(chosen.startsWith(QStringLiteral("1@")) || chosen.startsWith(QStringLiteral("2@")))
        << chosen.toStdString();
    EXPECT_NE(questions[0][0].section(u'@', 0, 0).toInt(), reportNumber);

    dialogs.Clear();
    ASSERT_TRUE(guitest::InspectOneBoard()) << "the second request did not end";
    QStringList prompts;
    for (const ScriptedDialogs::Shown& shown : dialogs.ShownBoxes())
        prompts << shown.prompt;
    const QString again = QStringLiteral("with Rep Number %1 again").arg(reportNumber);
    EXPECT_TRUE(prompts.join(u'\n').contains(again)) << prompts.join(u'\n').toStdString();
}
