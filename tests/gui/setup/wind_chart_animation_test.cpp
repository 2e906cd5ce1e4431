// The wind-chart animation's dialog on the fake engine, over a report
// folder of empty files: the report files there are (at most 512) bound the
// start and the number of boards, the kept values or the engine's last
// report are proposed, and Animate, Cancel and the close box give the
// result the engineering window acts on.

#include "GuiTest.h"

#include "gui/engineer/links/SetupToolLinks.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/setup/animation/frmAnimateParams.h"
#include "gui/setup/links/SetupToolWindows.h"

#include <QCloseEvent>

#include <cstdlib>
#include <fstream>

using namespace gui;

namespace
{

struct AnimationShown
{
    double start = 0;
    double boards = 0;
    double repetitions = 0;
    double mostStart = 0;
    double mostBoards = 0;
    double mostRepetitions = 0;
};

class WindChartAnimationDialog : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        installRoot = QStringLiteral("c:\\zqx\\");
        reports = OnDriveC("zqx/rep");
        std::filesystem::create_directories(reports);
        seams = InstallSetupToolWindows();
    }

    // count empty report files zqx001.rep..., made with truncate.
    void MakeReports(int count) const
    {
        const std::string command = "cd '" + reports.string() + "' && seq -f 'zqx%03g.rep' 1 " +
                                    std::to_string(count) + " | xargs truncate -s0";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    // Answers the dialog with the button (nullptr: the close box) after
    // noting what it shows.
    WindChartAnimation Ask(const std::vector<int>& block, const char* button)
    {
        services.dialogs.Act(
            [this, button](Form& form)
            {
                auto& dialog = dynamic_cast<frmAnimateParams&>(form);
                shown = {dialog.nboStart->Value(),      dialog.nboLength->Value(),
                         dialog.nboIterations->Value(), dialog.nboStart->Maximum(),
                         dialog.nboLength->Maximum(),   dialog.nboIterations->Maximum()};
                if (!button)
                {
                    QCloseEvent close;
                    QCoreApplication::sendEvent(&dialog, &close);
                }
                else
                    (QLatin1String(button) == QLatin1String("Animate") ? dialog.cmdAnimate
                                                                       : dialog.cmdCancel)
                        ->click();
            });
        return SeamOf<WindChartAnimationLink>().Find()->GetParameterData(block);
    }

    std::filesystem::path reports;
    std::vector<SeamInstallation> seams;
    AnimationShown shown;
};

void ExpectAnimation(const WindChartAnimation& result, bool animate, int start, int boards,
                     int repetitions)
{
    EXPECT_EQ(result.animate, animate);
    EXPECT_EQ(result.start, start);
    EXPECT_EQ(result.boards, boards);
    EXPECT_EQ(result.repetitions, repetitions);
}

TEST_F(WindChartAnimationDialog, SixHundredReportsLimitStartAndBoardsTo512)
{
    MakeReports(600);
    engine.Returns("IDatabase::GetSummaryDataOnInspections",
                   {guitest::Out("repFile", "zqx700.rep")});
    const WindChartAnimation result = Ask({}, "Animate");
    EXPECT_EQ(shown.mostStart, 512);
    EXPECT_EQ(shown.mostBoards, 512);
    EXPECT_EQ(shown.mostRepetitions, 100);
    // The last report, 700, is cut to 512; all files and one repetition.
    ExpectAnimation(result, true, 512, 512, 1);
    EXPECT_EQ(LoadedInstance<frmAnimateParams>(), nullptr);
}

TEST_F(WindChartAnimationDialog, TheKeptValuesAreProposedAndEachButtonGivesItsFlag)
{
    MakeReports(40);
    engine.Returns("IDatabase::GetSummaryDataOnInspections",
                   {guitest::Out("repFile", "zqx037.rep")});
    struct Case
    {
        std::vector<int> block;
        const char* button;
        bool animate;
        int start, boards, repetitions;
    };
    const Case cases[] = {
        {{10, 5, 3}, "Animate", true, 10, 5, 3},
        {{10, 5, 3}, "Cancel", false, 10, 5, 3},
        {{10, 5, 3}, nullptr, false, 10, 5, 3},
        // Start alone: all files, one repetition.
        {{7}, "Animate", true, 7, 40, 1},
        {{7, 2}, "Animate", true, 7, 2, 1},
        // First use: the engine's last report.
        {{}, "Animate", true, 37, 40, 1},
        // Kept values beyond today's files are brought within the limits.
        {{90, 80, 300}, "Animate", true, 40, 40, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.block.size() << (c.button ? c.button : "close"));
        ExpectAnimation(Ask(c.block, c.button), c.animate, c.start, c.boards, c.repetitions);
    }
}

TEST_F(WindChartAnimationDialog, WithoutReportFilesItSaysSoAndAnimatesNothing)
{
    const WindChartAnimation result = SeamOf<WindChartAnimationLink>().Find()->GetParameterData({});
    ExpectAnimation(result, false, 1, 1, 1);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    const auto& message = services.dialogs.ShownBoxes()[0];
    EXPECT_EQ(message.name, QStringLiteral("frmMessageBox"));
    EXPECT_EQ(message.title, TextOrEmpty(1272));
    EXPECT_EQ(message.prompt, TextOrEmpty(1278));
    EXPECT_EQ(engine.CountOf("IDatabase::GetSummaryDataOnInspections"), 0);
}

TEST_F(WindChartAnimationDialog, ReportFilesAreCountedByNameWithoutRegardToCase)
{
    for (const char* name : {"zqx_old.rep", "ZQX12.REP", "rep12.zqx", "zqx5.rep.bak", "ab.rep"})
        std::ofstream(reports / name).flush();
    std::filesystem::create_directories(reports / "zqx9.rep");
    EXPECT_EQ(frmAnimateParams::CountRepFiles(), 2);
}

} // namespace
