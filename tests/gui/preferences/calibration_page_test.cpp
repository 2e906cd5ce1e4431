// The XY calibration file page over the fake engine: nothing to load while
// the engine has no calibration file, the open-file dialog where the
// current file is (or in the calibration folder), and the load only on Yes,
// with the full path chosen.

#include "BoxButtons.h"
#include "GuiTest.h"
#include "PreferenceTestHost.h"

#include "gui/preferences/calibration/frmPrefCalibrate.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <fstream>

using namespace gui;

namespace
{

// No test creates this file on the disk; the path only travels from the dialog to the question and
// the engine.
const QString kChosen = QStringLiteral("c:\\zqx\\data\\u500\\table2.cal");

// Shows the page in a test host. Each test scripts the engine's file name, the file dialog and the
// answer before it clicks the button.
class CalibrationPage : public guitest::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        installRoot = QStringLiteral("c:\\zqx\\");
        // The folder must exist before a test can write the current calibration file into it.
        std::filesystem::create_directories(OnDriveC("zqx/data/u500"));
        page = new frmPrefCalibrate(host);
        host.ShowPage(page);
    }

    // A test that leaves this out has an engine that names no calibration file.
    void ScriptCurrentFile(const QString& path)
    {
        engine.Returns("ICalibration::GetCurrent2dCalibrationFilename",
                       {guitest::Out("Filename", path)});
    }

    // Has to be called before the click that opens the box. The lambda keeps only the pointer, so
    // the caption must outlive the call; the tests pass literals.
    void Answer(const char* button)
    {
        services.dialogs.Act([button](Form& box) { guitest::PressBoxButton(box, button); });
    }

    // Paths in the order the engine got them. An empty list means that nothing was loaded.
    std::vector<std::string> Reloaded() const
    {
        std::vector<std::string> paths;
        for (const auto& call : engine.CallsOf("ICalibration::ReloadCalibrationFile"))
            paths.push_back(call.Input("Filename")->GetBstr().str());
        return paths;
    }

    guitest::PreferenceTestHost host;
    frmPrefCalibrate* page = nullptr;
};

TEST_F(CalibrationPage, WithoutACalibrationFileOnlyTheMessageShows)
{
    EXPECT_EQ(page->cmdLoadCalibrationFile->text(), QStringLiteral("Load Calibration File"));
    page->cmdLoadCalibrationFile->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(1233));
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].title, TextOrEmpty(1231));
    // The click ends with the message: neither the file dialog nor a load follows.
    EXPECT_TRUE(services.files.OpenRequests().empty());
    EXPECT_TRUE(Reloaded().empty());
}

TEST_F(CalibrationPage, YesLoadsTheChosenFileByItsFullPath)
{
    // The file is really written, because the page offers the current name only while the file is
    // on the disk.
    std::ofstream(OnDriveC("zqx/data/u500/table1.cal")) << "grid\n";
    ScriptCurrentFile(QStringLiteral("c:\\zqx\\data\\u500\\table1.cal"));
    services.files.Choose(kChosen);
    Answer("Yes");
    page->cmdLoadCalibrationFile->click();
    ASSERT_EQ(services.files.OpenRequests().size(), 1U);
    const OpenFileRequest& request = services.files.OpenRequests()[0];
    EXPECT_EQ(request.fileName, QStringLiteral("c:\\zqx\\data\\u500\\table1.cal"));
    EXPECT_EQ(request.initialFolder, QStringLiteral("c:\\zqx\\data\\u500\\"));
    EXPECT_EQ(request.filter, QStringLiteral("Cal Files (*.cal)|*.cal|text files (*.txt)|*.txt"));
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    // The question is text 1234 with the chosen path joined to its end.
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, TextOrEmpty(1234) + kChosen);
    EXPECT_EQ(Reloaded(), std::vector<std::string>{kChosen.toStdString()});
}

TEST_F(CalibrationPage, NoOrACancelledDialogLoadsNothing)
{
    // The current file has gone from the disk: the dialog opens without a name.
    ScriptCurrentFile(QStringLiteral("c:\\zqx\\data\\u500\\gone.cal"));
    services.files.Choose(kChosen);
    Answer("No");
    page->cmdLoadCalibrationFile->click();
    ASSERT_EQ(services.files.OpenRequests().size(), 1U);
    // gone.cal was never written, so the name is left empty although the engine reported one.
    EXPECT_EQ(services.files.OpenRequests()[0].fileName, QString());
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), 1U);

    // Cancelled: no question either.
    services.files.Choose(std::nullopt);
    page->cmdLoadCalibrationFile->click();
    // The counts run on from the first click: a second dialog was opened, but the box count stays
    // at 1 because a cancelled dialog leads to no question.
    EXPECT_EQ(services.files.OpenRequests().size(), 2U);
    EXPECT_EQ(services.dialogs.ShownBoxes().size(), 1U);
    EXPECT_TRUE(Reloaded().empty());
}

} // namespace
