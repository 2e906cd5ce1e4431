// The engineering window's text editor on files in the test's drive: open,
// save as, save over the current file, the configuration reload question,
// find and find next, the clipboard, and the size bound.

#include "EngineerFixture.h"

#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"
#include "gui/startup/general/CRegistry.h"
#include "gui/startup/links/LaterWindows.h"
#include "gui/startup/windows/frmConsoleOutput.h"

#include <QTextCursor>

#include <cstdlib>
#include <fstream>
#include <iterator>

using namespace gui;
using guitest::EngineerWindowTest;

namespace
{

// Works the text editor's buttons on real files in the test's drive, with the file, message box
// and input answers scripted beforehand. Put and Bytes go round the editor and handle raw bytes,
// so encoding and line ends are compared exactly, while Path names the same files as the editor
// sees them. Save has two routes: with a current file it asks before overwriting, and without one
// it asks for a name. Opening clears the current file, so a test that wants the first route sets
// the name after opening.
class TextEditor : public EngineerWindowTest
{
protected:
    void SetUp() override
    {
        EngineerWindowTest::SetUp();
        // An output stream does not create missing folders, so Put relies on this.
        std::filesystem::create_directories(OnDriveC("zqx/edit"));
    }
    void Put(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are on disk
        // before the next step. Binary mode keeps the line ends as given.
        std::ofstream(OnDriveC("zqx/edit/" + name), std::ios::binary) << bytes;
    }
    std::string Bytes(const std::string& name) const
    {
        // A file that does not exist reads as an empty string.
        std::ifstream in(OnDriveC("zqx/edit/" + name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static QString Path(const char* name) { return QStringLiteral("c:\\zqx\\edit\\") + name; }
    QString Selected() const { return window->rtxTextDisplay->textCursor().selectedText(); }
    int SelectionStart() const { return window->rtxTextDisplay->textCursor().selectionStart(); }
};

TEST_F(TextEditor, AFileOfLfLinesIsSavedBackWithLfLines)
{
    const std::string bytes = "first\nsecond\n";
    Put("lf.txt", bytes);
    services.files.Choose(Path("lf.txt"));
    window->cmdOpen->click();
    // Has to follow the open, which forgets the current file. Save would otherwise ask for a name
    // instead of confirming.
    window->Set_Current_Text_File(Path("lf.txt"));
    services.dialogs.Answer(6);
    window->cmdSave->click();
    EXPECT_EQ(Bytes("lf.txt"), bytes);
}

TEST_F(TextEditor, OpenThenSaveAsWritesBackWhatWasReadAndCancelWritesNothing)
{
    // Latin-1 bytes that are not UTF-8, CR LF line ends.
    const std::string bytes = "caf\xe9 = 1\r\nna\xefve\r\n";
    Put("in.txt", bytes);
    window->Set_Current_Text_File(Path("old.txt"));
    services.files.Choose(Path("in.txt"));
    window->cmdOpen->click();
    // The control holds each CR LF as a single line feed, so the save below has to put the CR back
    // to reproduce the bytes.
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(),
              QString::fromLatin1("caf\xe9 = 1\nna\xefve\n"));
    // Opened but not remembered: the save asks for a name.
    EXPECT_TRUE(window->Get_Current_Text_File().isEmpty());

    // A cancelled dialog and an empty name are tried in turn, and in.txt must remain the folder's
    // only file after both.
    services.files.Choose(std::nullopt);
    window->cmdSave->click();
    services.files.Choose(QString());
    window->cmdSave->click();
    EXPECT_EQ(services.files.Requests().size(), 2u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(OnDriveC("zqx/edit")),
                            std::filesystem::directory_iterator()),
              1);

    services.files.Choose(Path("out.txt"));
    window->cmdSave->click();
    EXPECT_EQ(Bytes("out.txt"), bytes);
    // Saving under a new name does not make that file the current one either.
    EXPECT_TRUE(window->Get_Current_Text_File().isEmpty());
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());

    // A cancelled open loads nothing.
    window->rtxTextDisplay->setPlainText("kept");
    window->cmdOpen->click();
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), "kept");
}

TEST_F(TextEditor, SavingTheCurrentFileAsksFirstAndAConfigFileOffersAReload)
{
    struct Case
    {
        const char* name;
        int overwrite; // 6 Yes, 7 No
        int reload;    // the second answer, when asked
        bool written;
        int boxes;
        int reloads;
    };
    // A name counts as a configuration file when it contains "config.txt" in any letter case, so
    // "my Config.txt.bak" gets the second question and notes.txt does not. Only Yes to both
    // questions reloads.
    const Case cases[] = {
        {"notes.txt", 7, 0, false, 1, 0},
        {"notes.txt", 6, 0, true, 1, 0},
        {"CONFIG.TXT", 6, 7, true, 2, 0},
        {"my Config.txt.bak", 6, 6, true, 2, 1},
    };
    // The console window opens over the engineering window.
    const SeamInstallation engineer = SeamOf<EngineerWindowLink>().Install(*window);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Put(c.name, "old");
        // Boxes and engine calls are counted per row, so what the previous row recorded has to go
        // first.
        services.dialogs.Clear();
        engine.ClearCalls();
        window->Set_Current_Text_File(Path(c.name));
        window->rtxTextDisplay->setPlainText("a\nb");
        services.dialogs.Answer(c.overwrite);
        // Queued only for rows that expect a second question, so no answer is left over for the
        // next row.
        if (c.reload != 0)
            services.dialogs.Answer(c.reload);
        window->cmdSave->click();
        // Text that came from no file is saved with CR LF, unlike text opened from a file with LF
        // lines.
        EXPECT_EQ(Bytes(c.name), c.written ? "a\r\nb" : "old");
        const auto& boxes = services.dialogs.ShownBoxes();
        ASSERT_EQ(static_cast<int>(boxes.size()), c.boxes);
        EXPECT_EQ(boxes[0].prompt, TextOrEmpty(635) + Path(c.name) + " ?");
        EXPECT_EQ(boxes[0].title, "Confirm Request");
        if (c.boxes > 1)
        {
            EXPECT_EQ(boxes[1].prompt, "Reload updated system configuration?");
        }
        EXPECT_EQ(engine.CountOf("ICalibration::LoadConfigurationFile"), c.reloads);
        // The console window stays loaded once a reload has opened it, so the reloading row must
        // stay last: a later row without a reload would still find it.
        EXPECT_EQ(LoadedInstance<frmConsoleOutput>() != nullptr, c.reloads == 1);
    }
    // Done while the engineering window's seam is still installed, since that ends with the test.
    FormInstance<frmConsoleOutput>().Unload();
}

TEST_F(TextEditor, ASaveThatCannotReplaceTheFileLeavesTheOldOne)
{
    Put("locked.txt", "old");
    // Root ignores permissions, so the folder is made immutable; unlocked
    // again however the test ends, so the temporary folder can go.
    struct FolderLock
    {
        // Members are initialised in the order they are declared, so the folder has to come before
        // the flag whose command uses it.
        std::string folder;
        // An immutable folder refuses new, renamed and removed entries but still lets an existing
        // file be written. The old text therefore survives only if the save does not write
        // straight into the file. The flag is true when the command returned 0.
        bool locked = std::system(("chattr +i '" + folder + "' 2>/dev/null").c_str()) == 0;
        ~FolderLock()
        {
            if (locked)
                (void)std::system(("chattr -i '" + folder + "'").c_str());
        }
    } lock{OnDriveC("zqx/edit").string()};
    // Locking needs the right privileges and a file system that supports the attribute. Without
    // them the save would succeed and prove nothing.
    if (!lock.locked)
        GTEST_SKIP() << "the folder cannot be locked here";
    window->Set_Current_Text_File(Path("locked.txt"));
    window->rtxTextDisplay->setPlainText("new");
    services.dialogs.Answer(6);
    window->cmdSave->click();
    // Besides the old bytes, at least two boxes are expected: the overwrite question and the
    // report of the failure.
    EXPECT_EQ(Bytes("locked.txt"), "old");
    // The failure reaches the user through the window's error boundary.
    EXPECT_GE(services.dialogs.ShownBoxes().size(), 2u);
}

TEST_F(TextEditor, AFileAboveTheBoundIsRefusedUnread)
{
    // One byte over the limit of 100 set below, while small.txt meets it exactly, so the limit
    // itself is still allowed.
    Put("big.txt", std::string(101, 'x'));
    Put("small.txt", std::string(100, 'y'));
    // The key is created before a value is written under it.
    sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, registryRoot + "KT-4\\GUISettings");
    sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, registryRoot + "KT-4\\GUISettings",
                                 "TextEditorMaxBytes", "100", 1);
    window->rtxTextDisplay->setPlainText("kept");
    services.files.Choose(Path("big.txt"));
    window->cmdOpen->click();
    // The refusal leaves the text already in the editor untouched.
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), "kept");
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains("big.txt"));

    services.files.Choose(Path("small.txt"));
    window->cmdOpen->click();
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), QString(100, u'y'));
}

TEST_F(TextEditor, FindSelectsTheFirstMatchAndFindNextTheFollowingOnes)
{
    // Matches start at 0, 11 and 20. The one at 11 is the beginning of ALPHABET, so the search
    // ignores letter case and accepts part of a word.
    window->rtxTextDisplay->setPlainText("Alpha beta ALPHABET alpha");
    // Empty and cancelled answers do nothing.
    services.input.Answer(QString());
    window->cmdFindText->click();
    window->cmdFindText->click();
    EXPECT_FALSE(window->rtxTextDisplay->textCursor().hasSelection());
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());

    services.input.Answer(QStringLiteral("alpha"));
    window->cmdFindText->click();
    EXPECT_EQ(SelectionStart(), 0);
    EXPECT_EQ(Selected(), "Alpha");
    // Searches on from the current selection with the remembered text and opens no input box.
    window->Find_Next_String();
    EXPECT_EQ(SelectionStart(), 11);
    window->Find_Next_String();
    EXPECT_EQ(SelectionStart(), 20);
    // The last match: nothing changes and nothing is shown.
    window->Find_Next_String();
    EXPECT_EQ(SelectionStart(), 20);
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());

    services.input.Answer(QStringLiteral("gamma"));
    window->cmdFindText->click();
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_EQ(services.dialogs.ShownBoxes()[0].prompt, "Could not find ");
    // Two searches without a text, then alpha and gamma. Find next adds no request.
    ASSERT_EQ(services.input.Requests().size(), 4u);
    EXPECT_EQ(services.input.Requests()[0].title, "Find string");
}

TEST_F(TextEditor, NewCutCopyAndPasteWorkOnTheSelection)
{
    window->Set_Current_Text_File(Path("x.txt"));
    window->rtxTextDisplay->setPlainText("one two three");
    // textCursor() returns a copy, so the selection takes effect only when it is handed back with
    // setTextCursor. Positions 4 to 7 cover "two".
    QTextCursor cursor = window->rtxTextDisplay->textCursor();
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    window->rtxTextDisplay->setTextCursor(cursor);
    window->cmdCopy->click();
    window->cmdCut->click();
    // Both spaces around the removed word stay, and the caret is left between them.
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), "one  three");
    window->cmdPaste->click();
    window->cmdPaste->click();
    // Each paste leaves the caret after the inserted text, so the second copy follows the first.
    EXPECT_EQ(window->rtxTextDisplay->toPlainText(), "one twotwo three");
    window->cmdNew->click();
    EXPECT_TRUE(window->rtxTextDisplay->toPlainText().isEmpty());
    EXPECT_TRUE(window->Get_Current_Text_File().isEmpty());
}

} // namespace
