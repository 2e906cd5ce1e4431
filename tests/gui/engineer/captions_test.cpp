// The engineering window's captions: the program list rebuilt on every run,
// the texts in English and French (a missing string leaving its one text),
// the toolbar's texts by place, the pictures at their sizes, the crawl-test
// window's icon (the load's call and the language change: window_load_test).

#include "EngineerFixture.h"

#include "gui/engineer/captions/resEngineer.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/strings/StringTable.h"

#include "Veskor/VeskorTypes.h"

#include <QGroupBox>
#include <QLabel>

#include <fstream>
#include <limits>

using namespace gui;
using guitest::EngineerWindowTest;
using guitest::OutBool;

namespace
{

// Fixture with a small program folder on the test drive and a loaded board named "beta". Run()
// applies the captions, and the other helpers read back what the window then shows, giving a
// marker text where a control or menu place does not exist.
class Captions : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // The window sees this Windows path, while OnDriveC gives the place on disk where the test
        // creates the same folder. The two must name the same directory or the program list stays
        // empty.
        cadFolder = QStringLiteral("c:\\zqx\\cad\\");
        std::filesystem::create_directories(OnDriveC("zqx/cad"));
        // Three programs and one file of another kind. The list must show three rows, so
        // "notes.txt" has to be filtered out by its extension.
        for (const char* name : {"alpha.plx", "beta.plx", "gamma.plx", "notes.txt"})
            std::ofstream(OnDriveC("zqx/cad") / name) << "x";
        engine.Returns("IBoard::GetBoardTemplate",
                       {{"boardTemplate", guitest::EngineText("beta")}});
    }
    void Run(int offset)
    {
        // The offset is set in the global as well as passed on, so code that reads either one
        // works in the same language.
        languageOffset = offset;
        resEngineer::Resources_frmEngineer(*window, offset);
    }
    QString ToolText(const QStringList& path) const
    {
        // The path starts with the menu's name and goes down through the tool ids. The marker
        // keeps a place that does not exist apart from one whose text is empty or a blank.
        return window->SSActiveToolBars1->Text(path).value_or(QStringLiteral("<no place>"));
    }
    QString Caption(const char* control) const
    {
        // The search covers the panel's descendants at any depth. Labels have a text and group
        // boxes a title, so the type decides which is read; a name that is not found fails both
        // casts and ends at the marker.
        QWidget* found = window->pnlCompInfo->findChild<QWidget*>(QString::fromLatin1(control));
        if (auto* label = qobject_cast<QLabel*>(found))
            return label->text();
        if (auto* frame = qobject_cast<QGroupBox*>(found))
            return frame->title();
        return QStringLiteral("<no control>");
    }
    QStringList Headers() const
    {
        QStringList headers;
        const ListModel& rows = window->theListView->ListItems();
        // Columns and rows of the list model count from 1, so both loops here run up to and
        // including the count.
        for (int column = 1; column <= rows.ColumnCount(); ++column)
            headers << rows.ColumnHeader(column);
        return headers;
    }
    // What a run sets, to compare runs.
    QStringList Snapshot() const
    {
        // The headers are joined into one entry and the rows are appended last, so a header or row
        // added twice by a second run makes the two snapshots differ.
        QStringList shown{window->windowTitle(), window->cmdInspect->text(),
                          window->cmdInspect->toolTip(), Headers().join(u'|')};
        for (const auto& path : {QStringList{"Board", "ID_UntrainedLoc"},
                                 {"Board", "ID_Window", "ID_BoardGraphic"},
                                 {"Tree", "ID_ShapeOnTree", "ID_TrainShape"}})
            shown << ToolText(path);
        const ListModel& rows = window->theListView->ListItems();
        for (int i = 1; i <= rows.Count(); ++i)
            shown << rows.Item(i).Text();
        return shown;
    }
};

TEST_F(Captions, TwoRunsLeaveThreeHeadersAndOneRowPerProgramWithTheLoadedOneSelected)
{
    Run(strings::kEnglish);
    const QStringList first = Snapshot();
    Run(strings::kEnglish);
    EXPECT_EQ(Snapshot(), first) << "a second run adds nothing";
    EXPECT_EQ(Headers(), QStringList({"File Name", "Size", "Date"}));
    const ListModel& rows = window->theListView->ListItems();
    // One row per program file, without the text file. The loaded board "beta" is matched without
    // its extension, as the row text shows.
    ASSERT_EQ(rows.Count(), 3);
    ASSERT_NE(window->theListView->SelectedItem(), nullptr);
    EXPECT_EQ(window->theListView->SelectedItem()->Text(), QStringLiteral("beta"));
    EXPECT_EQ(rows.Item(1).SmallIcon(), 5);
    EXPECT_EQ(window->theListView->CurrentView(), ListViewControl::View::Report);
    EXPECT_TRUE(window->theListView->ExtendedStyle() & 0x20);
    EXPECT_TRUE(window->theListView->LabelWrap());

    // A board that is no program of the folder: no row selected.
    engine.Returns("IBoard::GetBoardTemplate", {{"boardTemplate", guitest::EngineText("other")}});
    Run(strings::kEnglish);
    // The reference taken before this run still serves, because the list is refilled in the same
    // model. The count stays at three while the selection of the earlier runs is gone.
    EXPECT_EQ(rows.Count(), 3);
    EXPECT_EQ(window->theListView->SelectedItem(), nullptr);
}

TEST_F(Captions, EnglishTextsOfTheButtonsPanelsAndDataPanel)
{
    // These values are set to the opposite of what the run should leave, or to something it should
    // keep. The help button's "?" must survive, since only its tool tip is set.
    window->inManualBareBoardTraining = true;
    window->cmdEndTrainingMode->setEnabled(true);
    window->cmdHelpMenu->setText(QStringLiteral("?"));
    Run(strings::kEnglish);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Engineer Level"));
    EXPECT_EQ(window->cmdPreferences->text(), QStringLiteral("Tools"));
    EXPECT_EQ(window->cmdPreferences->toolTip(), QStringLiteral("Set System Settings"));
    EXPECT_EQ(window->cmdFind->text(), QStringLiteral("Search"));
    EXPECT_EQ(window->cmdFind->toolTip(), QStringLiteral("Search"));
    EXPECT_EQ(window->cmdHelpMenu->toolTip(), QStringLiteral("See further help options"));
    EXPECT_EQ(window->cmdHelpMenu->text(), QStringLiteral("?"));
    EXPECT_EQ(window->cmdRelease->text(), QStringLiteral("Eject"));
    EXPECT_EQ(window->cmdSave->toolTip(), QStringLiteral("Save Text as:"));
    EXPECT_EQ(window->cmdFindText->toolTip(), QStringLiteral("Find string"));
    EXPECT_EQ(window->cmdWindowConfig->text(), QStringLiteral("Config..."));
    EXPECT_EQ(window->cmdWindowConfig->toolTip(), QStringLiteral("Set how it is viewed"));
    // Manual bare-board training ends with every run.
    EXPECT_FALSE(window->inManualBareBoardTraining);
    // isHidden() reads the button's own flag. isVisible() would also be false merely because the
    // window has not been shown.
    EXPECT_FALSE(window->cmdEndTrainingMode->isHidden());
    EXPECT_FALSE(window->cmdEndTrainingMode->isEnabled());
    EXPECT_EQ(window->cmdEndTrainingMode->text(), QStringLiteral("End Training"));

    // Control names are a poor guide to the texts: frameErrSum carries the deposit results and
    // frameResult the error summary. The trailing blanks of some labels belong to the expected
    // text.
    const std::pair<const char*, const char*> panel[] = {
        {"lblVolume", "Volume (%)"},
        {"VolumeLabel", "Volume (%)"},
        {"DeviceTypeLabel", "Algorithm"},
        {"frameErrSum", "Deposit Results/Thresholds"},
        {"frameResult", "Inspection Error Summary"},
        {"lblNoFailed", "No. Failed"},
        {"lblBridging", "Bridging"},
        {"Label9", "Measured       "},
        {"Label10", "< Thres "},
        {"Label21", "> Thres "},
    };
    for (const auto& [control, text] : panel)
        EXPECT_EQ(Caption(control), QString::fromLatin1(text)) << control;
}

TEST_F(Captions, FrenchTextsComeFromTheSameIdsPlusTenThousand)
{
    Run(strings::kFrench);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Niveau Ing\u00e9nieur"));
    EXPECT_EQ(window->cmdPreferences->text(), QStringLiteral("Outils"));
    EXPECT_EQ(Headers(), QStringList({"Nom du fichier", "Taille", "Date"}));
    // The French string for this tool is a single blank, which is a text in its own right and is
    // set like the others.
    EXPECT_EQ(ToolText({"Board", "ID_UntrainedLoc"}), QStringLiteral(" "));
    EXPECT_EQ(ToolText({"Board", "ID_Window", "ID_CameraView"}), QStringLiteral("Vue cam\u00e9ra"));
    EXPECT_EQ(ToolText({"Tree", "ID_ShapeOnTree", "ID_TrainShape"}),
              QStringLiteral("Apprendre Forme"));
    EXPECT_EQ(ToolText({"Tree", "ID_PartNoOnTree", "ID_TrainPartNumber"}),
              QStringLiteral("Apprendre R\u00e9f. pi\u00e8ce"));
    EXPECT_EQ(Caption("frameResult"), QStringLiteral("R\u00e9sum\u00e9 des erreurs d'inspection"));
    // The zoom entries keep their fixed texts in both languages.
    for (const char* zoom : {"ID_x1", "ID_x2", "ID_x4"})
        EXPECT_EQ(ToolText({"Board", "ID_ViewConfig", zoom}),
                  QStringLiteral("- x") + QString::fromLatin1(zoom).right(1));
    // Back in English: every text again, but the one without an English
    // string keeps the French one.
    Run(strings::kEnglish);
    EXPECT_EQ(window->cmdPreferences->text(), QStringLiteral("Tools"));
    // With no English string to set, the step is skipped and the blank from the French run
    // remains. On a window that has run only in English, the design text is still there instead,
    // as the next test shows.
    EXPECT_EQ(ToolText({"Board", "ID_UntrainedLoc"}), QStringLiteral(" "));
    EXPECT_EQ(ToolText({"Board", "ID_ViewConfig", "ID_x4"}), QStringLiteral("- x4"));
}

TEST_F(Captions, AMissingStringOrPlaceSkipsOnlyItsOwnStep)
{
    Run(strings::kEnglish);
    // String 491 has no English text: the tool keeps its design text.
    EXPECT_EQ(ToolText({"Board", "ID_UntrainedLoc"}), QStringLiteral("UntrainedLoc"));
    // This entry lies below the tool that was skipped. It still gets its own text, so a skipped
    // parent does not hold back its children.
    EXPECT_EQ(ToolText({"Board", "ID_UntrainedLoc", "ID_TrainLocation"}), QStringLiteral("Train"));
    // Rows whose tool is not in the named menu leave that tool's texts
    // elsewhere alone ("ID_PartMover" stands in the deposit menu only).
    EXPECT_EQ(ToolText({"Board", "ID_OnComponent", "ID_EditDeposit", "ID_PartMover"}),
              QStringLiteral("Move Deposit"));
    // The steps after them still ran: the next row, the tree's rows, the
    // panels and pictures.
    EXPECT_EQ(ToolText({"Board", "ID_OnComponent", "ID_TrainMenu"}), QStringLiteral("Train"));
    EXPECT_EQ(ToolText({"Tree", "ID_ImageInspect", "ID_InspectModified"}),
              QStringLiteral("Inspect Modified"));
    EXPECT_EQ(window->cmdView->text(), QStringLiteral("View..."));
    EXPECT_FALSE(window->cmdCut->ShownPicture().isNull());
    EXPECT_EQ(Caption("Label21"), QStringLiteral("> Thres "));
    // An offset that takes an id beyond 32 bits sets nothing at all.
    window->cmdPreferences->setText(QStringLiteral("kept"));
    // Adding any positive id to the largest int leaves the 32-bit range. The function is called
    // directly rather than through Run(), so the global offset is not changed to this value.
    resEngineer::Resources_frmEngineer(*window, std::numeric_limits<int>::max());
    EXPECT_EQ(window->cmdPreferences->text(), QStringLiteral("kept"));
}

TEST_F(Captions, OneToolCarriesADifferentTextInEachMenu)
{
    // The texts belong to a place, not to a tool id. "ID_EditFid" reads "Edit Fiducial" below the
    // Board menu and "Edit" below the Tree menu, so setting one must not overwrite the other.
    Run(strings::kEnglish);
    EXPECT_EQ(ToolText({"Board", "ID_OnBareBoard", "ID_EditMenuBoard", "ID_EditFid"}),
              QStringLiteral("Edit Fiducial"));
    EXPECT_EQ(ToolText({"Tree", "ID_FiducialonTree", "ID_EditFid"}), QStringLiteral("Edit"));
    EXPECT_EQ(ToolText({"Board", "ID_OnBareBoard", "ID_InsertOnBareBoard", "ID_InsertRefdes"}),
              QStringLiteral("Ref Des"));
    // Ids are used exactly as they stand, with their colons, slashes, brackets and dots. Tidying
    // one up would make the lookup fail.
    EXPECT_EQ(ToolText({"Board", "ID_Board", "ID_Sendto:", "ID_31/2Floppy(A)"}),
              QStringLiteral("3 1/2 Floppy (A)"));
    EXPECT_EQ(ToolText({"Board", "ID_OnBareBoard", "ID_Testthispointas..", "ID_SetFiducial3"}),
              QStringLiteral("- Fiducial 3"));
    EXPECT_EQ(ToolText({"Tree", "ID_DeviceType", "ID_EditDevice"}), QStringLiteral("Edit"));
    // The pop-up as the user sees it shows the text of its own place.
    bool found = false;
    for (const MenuEntry& entry : window->SSActiveToolBars1->MenuEntries("ID_FiducialonTree"))
        if (entry.id == QLatin1String("ID_EditFid"))
        {
            EXPECT_EQ(entry.text, QStringLiteral("Edit"));
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(Captions, PicturesAtTheirSizesWithGreyDisabledCopies)
{
    Run(strings::kEnglish);
    // One button with the size of its normal picture and, where it has a picture of its own for
    // the disabled state, the size of that. The two can differ: cmdRelease has 46 by 50 and 50 by
    // 54.
    struct Case
    {
        PictureButton* button;
        QSize picture;
        QSize disabled; // empty: the picture's grey rendering by the style
    };
    const Case cases[] = {
        {window->cmdPreferences, {32, 32}, {}},
        {window->cmdInspect, {32, 32}, {32, 32}},
        {window->cmdAbortInspection, {32, 32}, {48, 48}},
        {window->cmdRelease, {46, 50}, {50, 54}},
        {window->cmdFind, {32, 32}, {}},
        {window->cmdEndTrainingMode, {48, 48}, {48, 48}},
        {window->cmdView, {19, 6}, {}},
        {window->cmdOpen, {32, 32}, {48, 48}},
        {window->cmdNew, {25, 30}, {}},
        {window->cmdCut, {48, 48}, {}},
        {window->cmdCopy, {32, 32}, {}},
        {window->cmdPaste, {32, 32}, {}},
        {window->cmdFindText, {32, 32}, {}},
        {window->cmdWindowConfig, {19, 6}, {}},
    };
    for (const Case& c : cases)
    {
        const std::string name = c.button->objectName().toStdString();
        // The button is enabled first, so that the picture read next is the normal one and not the
        // disabled one.
        c.button->setEnabled(true);
        const QImage shown = c.button->ShownPicture().toImage();
        EXPECT_EQ(shown.size(), c.picture) << name;
        int coloured = 0;
        // Counts the pixels that are not fully transparent, whatever their colour. More than an
        // eighth must be drawn: for 32 by 32 that means over 128 of 1024 pixels, for 19 by 6 over
        // 14 of 114.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qAlpha(shown.pixel(x, y)) != 0)
                    ++coloured;
        EXPECT_GT(coloured, shown.width() * shown.height() / 8) << name << " is nearly empty";
        // A default QSize is -1 by -1 and counts as empty, so the cases written with {} stop here
        // and only their normal picture is checked.
        if (c.disabled.isEmpty())
            continue;
        c.button->setEnabled(false);
        // The icon is asked for its disabled picture at the expected size. Qt may return a smaller
        // pixmap than requested, so the size check catches a picture that is too small.
        const QImage disabled = c.button->icon().pixmap(c.disabled, QIcon::Disabled).toImage();
        EXPECT_EQ(disabled.size(), c.disabled) << name;
        // A pixel is grey when red, green and blue are equal. One pixel that breaks this makes the
        // flag false for good, and the result is reported once per button instead of once per
        // pixel.
        bool grey = true;
        for (int y = 0; y < disabled.height(); ++y)
            for (int x = 0; x < disabled.width(); ++x)
            {
                const QRgb pixel = disabled.pixel(x, y);
                grey = grey && qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel);
            }
        EXPECT_TRUE(grey) << name;
    }
}

TEST_F(Captions, TheCrawlTestWindowGetsItsIconWhenItIsThere)
{
    Run(strings::kEnglish); // without the window: that step only is skipped
    EXPECT_EQ(window->cmdPreferences->text(), QStringLiteral("Tools"));
    struct CrawlTest final : CrawlTestWindowLink
    {
        void SetIcon(const QPixmap& picture) override { icon = picture; }
        QPixmap icon;
    } crawlTest;
    // Declared after the link object, so it is destroyed before it and the link outlives its
    // installation.
    const SeamInstallation installed = SeamOf<CrawlTestWindowLink>().Install(crawlTest);
    Run(strings::kEnglish);
    EXPECT_FALSE(crawlTest.icon.isNull());
}

TEST_F(Captions, TheBoardIsReadyForAnyNonZeroAnswer)
{
    engine.Returns("IBoard::IsBoardReadyForInspection", {OutBool("bBoardReady", true)});
    EXPECT_TRUE(resEngineer::GetBoardReadyForInspection());
    // COM's own true is -1, while this answer carries 1. A comparison with -1 would take the board
    // for not ready, so the value has to be tested against zero.
    engine.Returns("IBoard::IsBoardReadyForInspection",
                   {{"bBoardReady", kyv::com::Variant::Bool(1)}});
    EXPECT_TRUE(resEngineer::GetBoardReadyForInspection());
    engine.Returns("IBoard::IsBoardReadyForInspection", {OutBool("bBoardReady", false)});
    EXPECT_FALSE(resEngineer::GetBoardReadyForInspection());
}

} // namespace
