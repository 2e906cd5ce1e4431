// The component search and the fiducial editor on the simulated machine with
// the demo board's fiducial marks planted in the scene. At engineer level
// the search for "r1" as Deposit lists exactly the placement file's
// locations whose names contain it; the fiducial editor's Inspect has the
// camera find the planted mark of fiducial 1 with a score above the
// threshold (black), which a raised threshold turns red; a search area
// edited and saved on closing is what the engine's fiducial object then
// answers. The camera view after Inspect shows the mark (a bright ellipse on
// the darker board) at the centre of the display, found on the X screen
// under Xvfb.

#include "RoadEngineer.h"
#include "RoadFixture.h"

#include "gui/dialogs/messagebox/frmMessageBox.h"
#include "gui/engineer/commands/ToolCommands.h"
#include "gui/engineer/window/frmEngineer.h"
#include "gui/runtime/engine/EngineSession.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/forms/WaitLoop.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/services/Services.h"
#include "gui/runtime/services/scripted/ScriptedAnswers.h"
#include "gui/startup/stage/DisplayHelpers.h"
#include "gui/training/fiducial/frmFidEditor.h"
#include "gui/training/links/TrainingFeature.h"
#include "gui/training/search/frmFindNew.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace gui;
using Road = guitest::RoadFixture;

// Helpers of this case only (the road cases compile as one unit).
namespace searchfiducials
{

// The deposits of the placement file ("d <x> <y> <name> ...") whose names
// contain the text, letter case ignored.
QStringList PlacedContaining(const QString& text)
{
    QFile placement(qEnvironmentVariable("KYV_INSTALLATION") + QStringLiteral("/cad/") +
                    QString::fromLatin1(guitest::kRoadBoard) + QStringLiteral(".plx"));
    QStringList names;
    if (!placement.open(QIODevice::ReadOnly))
        return names;
    while (!placement.atEnd())
    {
        const QStringList words =
            QString::fromLatin1(placement.readLine()).split(u' ', Qt::SkipEmptyParts);
        if (words.size() >= 4 && words[0] == QLatin1String("d") &&
            words[3].contains(text, Qt::CaseInsensitive))
            names << words[3];
    }
    return names;
}

QStringList ResultNames(const TreeModel& tree)
{
    QStringList names;
    for (int i = 1; i <= tree.Count(); ++i)
        if (!tree.At(i)->Parent())
            names << tree.At(i)->Text().section(u'\t', 0, 0);
    return names;
}

// The engine's stored parameters of an alternative.
std::vector<std::int32_t> EngineParameters(int alternative)
{
    kyv::com::Variant list(kyv::com::SafeArray::OfI4(std::vector<std::int32_t>(20, 0)));
    EXPECT_GE(
        EngineSession::Current()->Interfaces().fiducial->GetFiducialParameters(alternative, &list),
        0);
    std::vector<std::int32_t> values;
    if (list.IsArray())
        for (std::int32_t value : list.GetArray().Values<std::int32_t>())
            values.push_back(value);
    return values;
}

int Score(const frmFidEditor& editor)
{
    return editor.SmartUI1->Item(QStringLiteral("Score")).text().toInt();
}

std::uint32_t ScoreColour(const frmFidEditor& editor)
{
    return InspectionValueStrip::TextColour(editor.SmartUI1->Item(QStringLiteral("Score")));
}

// The planted mark is near white (240), the pads a lighter grey than the
// board (60) but well below the mark.
constexpr int kMarkGrey = 230;

// The centre of the mark's pixels and how many there are.
std::pair<QPointF, int> BrightCentre(const QImage& image)
{
    double sumX = 0;
    double sumY = 0;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) >= kMarkGrey)
            {
                sumX += x;
                sumY += y;
                ++count;
            }
    return {count ? QPointF(sumX / count, sumY / count) : QPointF(), count};
}

} // namespace searchfiducials

using namespace searchfiducials;

TEST_F(Road, SearchAndFiducialEditorOnTheDemoBoard)
{
    SynthesiseBoard({QStringLiteral("--fiducial-marks")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(StartTheGui()) << "the engine's start-up request did not end";
    ASSERT_TRUE(WaitUntil([] { return systemState == kyvWaitingForBoard; }, 60000))
        << "the machine does not wait for a board: " << systemState;
    ScriptedPopupMenus popups;
    ServiceSet scripted;
    scripted.popups = &popups;
    scripted.dialogs = &dialogs;
    InstallServices(scripted);
    const std::vector<SeamInstallation> training = InstallTrainingFeature();

    guitest::EngineerOnDisplay engineer = guitest::ShowEngineerOnDisplay();
    frmEngineer* window = engineer.window;
    ASSERT_GT(engineer.viewWidth, 300);
    ASSERT_GT(engineer.viewHeight, 200);
    window->SetViewMode(0, false);

    // The search: Deposit chosen from the search-type menu, "r1" searched.
    window->cmdFind_Click();
    frmFindNew* search = LoadedInstance<frmFindNew>();
    ASSERT_NE(search, nullptr);
    popups.Choose(QStringLiteral("ID_FindReferenceDesignator"));
    search->Picture2_Click();
    ASSERT_EQ(search->SearchTypeCode(), frmFindNew::kDeposit);
    search->cbSearchStringStandard->setEditText(QStringLiteral("r1"));
    search->cmdSearch->click();
    QStringList expected = PlacedContaining(QStringLiteral("r1"));
    ASSERT_FALSE(expected.isEmpty()) << "the demo board has no location with r1";
    QStringList listed = ResultNames(search->TheSearchTree->Nodes());
    expected.sort(Qt::CaseInsensitive);
    listed.sort(Qt::CaseInsensitive);
    EXPECT_EQ(listed, expected);
    search->Unload(UnloadMode::Code);

    // The fiducial editor from the engineering window's command, on fiducial 1.
    const ToolCommand* editFiducial = FindToolCommand(QStringLiteral("ID_EditFid"));
    ASSERT_TRUE(editFiducial && editFiducial->run);
    editFiducial->run(*window);
    frmFidEditor* editor = LoadedInstance<frmFidEditor>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->ParametersRead());
    General::GotoFiducial(1);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Fiducial 1 (Alt. 1 of 1)"));
    const int threshold =
        static_cast<int>(editor->prmFiducial[frmFidEditor::kThresholdBox]->Value());
    editor->cmdReleaseFromFid->click();
    const int score = Score(*editor);
    EXPECT_GT(score, threshold);
    EXPECT_EQ(ScoreColour(*editor), frmFidEditor::kBlack);

    // The camera view of fiducial 1: the mark at the display's centre. The
    // engine's frame reaches the display after the click's answer, later on
    // a loaded machine: the test waits for the centred mark, not a set time.
    const auto markCentred = [](const QImage& image)
    {
        const auto [centre, bright] = BrightCentre(image);
        return bright > 20 &&
               QLineF(centre, QPointF(image.width() / 2.0, image.height() / 2.0)).length() <
                   std::min(image.width(), image.height()) / 8.0;
    };
    WaitUntil([&] { return markCentred(guitest::Grabbed(*window->picMainDisplay_)); }, 20000);
    const QImage shown = guitest::Grabbed(*window->picMainDisplay_);
    ASSERT_FALSE(shown.isNull()) << "the display is not wholly on the screen";
    const auto [centre, bright] = BrightCentre(shown);
    EXPECT_GT(bright, 20) << "no bright mark in the camera view";
    EXPECT_LT(QLineF(centre, QPointF(shown.width() / 2.0, shown.height() / 2.0)).length(),
              std::min(shown.width(), shown.height()) / 8.0)
        << "mark at " << centre.x() << "," << centre.y() << " in " << shown.width() << "x"
        << shown.height();
    EXPECT_TRUE(
        guitest::SaveGrab(*window->picMainDisplay_, QStringLiteral("search-fiducials-camera")));
    guitest::SaveGrab(*window, QStringLiteral("search-fiducials-engineer"));
    guitest::SaveGrab(*editor, QStringLiteral("search-fiducials-editor"));

    // A threshold above the score: the same mark now scores red.
    ASSERT_LT(score, 1000) << "the threshold box cannot go above the score";
    editor->prmFiducial[frmFidEditor::kThresholdBox]->SetValue(score + 1);
    editor->cmdReleaseFromFid->click();
    EXPECT_EQ(Score(*editor), score);
    EXPECT_EQ(ScoreColour(*editor), frmFidEditor::kRed);
    editor->prmFiducial[frmFidEditor::kThresholdBox]->SetValue(threshold);
    editor->cmdReleaseFromFid->click();
    editor->Unload(UnloadMode::ControlMenu);
    QTest::qWait(100);

    // An edited search area, saved on closing (the box's first button, Yes).
    editFiducial->run(*window);
    editor = LoadedInstance<frmFidEditor>();
    ASSERT_NE(editor, nullptr);
    const int searchArea = static_cast<int>(editor->prmFiducial[12]->Value());
    const int edited = searchArea + 1500 <= 75000 ? searchArea + 1500 : searchArea - 1500;
    editor->prmFiducial[12]->SetValue(edited);
    dialogs.Clear();
    dialogs.Act(
        [](Form& box)
        {
            for (QPushButton* button : static_cast<frmMessageBox&>(box).cmdButton)
                if (button && !button->isHidden() && button->text().remove(u'&') == "Yes")
                    button->click();
        });
    editor->Unload(UnloadMode::ControlMenu);
    ASSERT_EQ(dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(dialogs.ShownBoxes()[0].title, QStringLiteral("User Warning"));
    const std::vector<std::int32_t> stored = EngineParameters(0);
    ASSERT_GE(stored.size(), 16u);
    EXPECT_EQ(stored[12], edited);
    EXPECT_EQ(stored[14], threshold);
    window->Unload();
}
