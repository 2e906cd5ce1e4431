// Acting on windows as a whole, and the small shared utilities.

#include "GuiTest.h"

#include "gui/dialogs/forms/frmCommonControls.h"
#include "gui/dialogs/forms/frmMessage.h"
#include "gui/dialogs/utilities/CPLCQuery.h"
#include "gui/dialogs/utilities/FormMod.h"
#include "gui/dialogs/utilities/System.h"
#include "gui/dialogs/utilities/Useful.h"
#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/forms/FormRegistry.h"
#include "gui/runtime/globals/Globals.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Drives the window helpers of FormMod and System, two text parsers and two ready-made forms, and
// checks them through the windows, the global variables and the calls recorded by the engine. Open
// makes and loads a window with a name and perhaps a tag, and FormMod then finds it by either
// among the loaded ones. The fixture takes the engine and turns tracing on before its tests, since
// some of them read or count the logged lines. The parser tests need no window and run outside the
// fixture.
class Window final : public Form
{
public:
    explicit Window(const char* name, const QString& tag = {}) : Form(name) { Tag = tag; }
};

// Loads the window without calling show, so a test that needs it visible does that itself. The
// name need not be unique: two loaded windows may share one.
Window& Open(const char* name, const QString& tag = {})
{
    auto* window = new Window(name, tag);
    window->Load();
    return *window;
}

class FormUtilities : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        TakeEngine();
        traceEnabled = true;
    }
};

TEST_F(FormUtilities, IsFormLoadedComparesNamesExactlyAndNeverLoads)
{
    Window& wait = Open("frmWait");
    // A hidden window still counts as loaded; only unloading it changes the answer.
    wait.hide();
    EXPECT_TRUE(FormMod::IsFormLoaded(QStringLiteral("frmWait")));
    EXPECT_FALSE(FormMod::IsFormLoaded(QStringLiteral("frmwait")));
    EXPECT_FALSE(FormMod::IsFormLoaded(QString()));
    EXPECT_FALSE(FormMod::IsFormLoaded(QStringLiteral("frmMessage")));
    // Asking about a window by name must not create it, and LoadedInstance can prove this because
    // it only looks.
    EXPECT_EQ(LoadedInstance<frmMessage>(), nullptr);
    // With two windows of one name the answer stays true until the last of them is unloaded.
    Window& second = Open("frmWait");
    wait.Unload();
    EXPECT_TRUE(FormMod::IsFormLoaded(QStringLiteral("frmWait")));
    second.Unload();
    EXPECT_FALSE(FormMod::IsFormLoaded(QStringLiteral("frmWait")));
    // Entry traced with no change of indent, no exit line.
    const auto logged = engine.CallsOf("IOptions::GeneralLog");
    ASSERT_FALSE(logged.empty());
    EXPECT_EQ(logged.back().Input("iIndentIncrement")->GetI4(), 0);
    EXPECT_EQ(logged.back().Input("UserString")->GetBstr().str(),
              "Entering with parameters (frmWait)");
}

TEST_F(FormUtilities, UnloadAllFormsClosesTheEngineWindowLast)
{
    std::vector<QString> order;
    // The listener notes each name as its window goes, which makes the order of unloading visible.
    FormRegistry::OnUnloaded([&](const QString& name) { order.push_back(name); });
    Open("frmSplash");
    Open("frmTheKT4");
    Open("frmTaskchooser");
    Open("frmWait");
    FormMod::UnloadAllForms();
    EXPECT_TRUE(appClosing);
    // The others go in the order they were opened; frmTheKT4, opened second, is held back to the
    // end.
    EXPECT_EQ(order, (std::vector<QString>{"frmSplash", "frmTaskchooser", "frmWait", "frmTheKT4"}));
    EXPECT_TRUE(FormRegistry::Loaded().empty());

    order.clear();
    Open("frmSplash");
    FormMod::UnloadAllForms(); // without frmTheKT4
    EXPECT_EQ(order, (std::vector<QString>{"frmSplash"}));
}

TEST_F(FormUtilities, TaggedWindows)
{
    // The second argument is the state asked about: with no windows open, "is 1 present" is false
    // and "is 2 absent" is true.
    EXPECT_FALSE(FormMod::IsTaggedFormLoaded(1, true));
    EXPECT_TRUE(FormMod::IsTaggedFormLoaded(2, false));
    // The tag is a sum of bits: 1041 is 1024 + 16 + 1, so 1 and 16 are found in it and 2 is not.
    Window& splash = Open("frmSplash", QStringLiteral("1041"));
    EXPECT_TRUE(FormMod::IsTaggedFormLoaded(1, true));
    EXPECT_TRUE(FormMod::IsTaggedFormLoaded(16, true));
    EXPECT_FALSE(FormMod::IsTaggedFormLoaded(2, true));
    // This tag carries bit 2, so asking for its absence now fails.
    Open("frmColour", QStringLiteral("2"));
    EXPECT_FALSE(FormMod::IsTaggedFormLoaded(2, false));
    Open("frmNotes", QStringLiteral("abc"));
    // The tags left are "2" and "abc". A tag that is no number adds no bits, so nothing carries
    // bit 1 any more.
    splash.Unload();
    EXPECT_FALSE(FormMod::IsTaggedFormLoaded(1, true));
}

TEST_F(FormUtilities, HourglassIsOneSavedPointerForTheWholeGui)
{
    Window& a = Open("frmA");
    Window& b = Open("frmB");
    // Nothing has been saved yet, so restoring puts back the starting value 0.
    FormMod::RestoreMousePointer(a);
    EXPECT_EQ(a.MousePointer(), 0);
    a.SetMousePointer(1);
    // The old pointer 1 has to be saved before 11, the hourglass, replaces it; the other way
    // round, the saved value would be the hourglass.
    FormMod::ShowHourglass(a);
    EXPECT_EQ(a.MousePointer(), 11);
    EXPECT_EQ(savedMousePointer, 1);
    FormMod::RestoreMousePointer(a);
    EXPECT_EQ(a.MousePointer(), 1);
    // Twice in a row: the hourglass itself is saved, and stays on.
    FormMod::ShowHourglass(a);
    FormMod::ShowHourglass(a);
    // The first call saved 1 and the second overwrote it with 11, so the 1 is lost and restoring
    // cannot bring it back.
    EXPECT_EQ(savedMousePointer, 11);
    FormMod::RestoreMousePointer(a);
    EXPECT_EQ(a.MousePointer(), 11);
    // One saved value for every window: b gets a's saved pointer.
    a.SetMousePointer(1);
    FormMod::ShowHourglass(a);
    FormMod::RestoreMousePointer(b);
    EXPECT_EQ(b.MousePointer(), 1);
}

TEST_F(FormUtilities, SettersActOnEachObjectAndFailOnOneWithoutTheProperty)
{
    Window& window = Open("frmA");
    auto* first = new QPushButton(&window);
    auto* second = new QPushButton(&window);
    // A timer is a QObject and so fits into the list, but it has no enabled property, and the
    // setter fails on it.
    QTimer notAControl;
    // Drops the lines logged while the window was opened, so the count below belongs to DisableAll
    // alone: two lines, even for an empty list.
    engine.ClearCalls();
    FormMod::DisableAll({});
    EXPECT_EQ(engine.CountOf("IOptions::GeneralLog"), 2);
    FormMod::DisableAll({first, second});
    EXPECT_FALSE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    try
    {
        // The list is worked through in order with no rollback: the button before the timer stays
        // enabled, the one after it is never reached.
        FormMod::EnableAll({first, &notAControl, second});
        FAIL();
    }
    catch (const RuntimeError& error)
    {
        EXPECT_EQ(error.Number(), kErrNoProperty);
    }
    EXPECT_TRUE(first->isEnabled());
    EXPECT_FALSE(second->isEnabled());
    FormMod::HideAll({first});
    // isHidden reads the button's own state. isVisible would also depend on the parent window
    // being shown.
    EXPECT_TRUE(first->isHidden());
    FormMod::ShowAll({first});
    EXPECT_FALSE(first->isHidden());
}

TEST_F(FormUtilities, TextDumpOfAWindow)
{
    const QString previous = QDir::currentPath();
    // GetText writes into the current folder, which belongs to the whole process, so it is moved
    // to the test's folder and put back at the end.
    QDir::setCurrent(QString::fromStdString(root_.string()));
    Window& window = Open("frmSplash");
    auto* label = new QLabel(QStringLiteral("Starting"), &window);
    label->setObjectName(QStringLiteral("lblStatus"));
    label->setToolTip(QStringLiteral("tip"));
    auto* edit = new QLineEdit(QStringLiteral("abc"), &window);
    // The dump leaves out the "_2" and lists this control as txtName.
    edit->setObjectName(QStringLiteral("txtName_2"));
    FormMod::GetText(window);
    FormMod::GetText(window); // overwrites
    QFile file(QStringLiteral("frmSplash.text"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A label gives a Caption line and an edit field a Text line. The ToolTips line is written
    // even when there is no tip, as for txtName.
    EXPECT_EQ(
        QString::fromLatin1(file.readAll()),
        QStringLiteral("Form: frmSplash\r\n---------------------------------\r\n\r\n"
                       "/////Control: lblStatus\r\n//Caption: Starting\r\n//ToolTips: tip\r\n\r\n"
                       "/////Control: txtName\r\n//Text: abc\r\n//ToolTips: \r\n\r\n"));
    QDir::setCurrent(previous);
}

TEST_F(FormUtilities, DisableFormCloseOptionRemovesTheLastTwoItems)
{
    Window& window = Open("frmLogin");
    const QStringList before = window.SystemMenu();
    // Items are removed by position from the end, not by their text, so every further call takes
    // whatever is last by then.
    System::DisableFormCloseOption(window);
    EXPECT_EQ(window.SystemMenu(), before.mid(0, before.size() - 2));
    window.show();
    window.close();
    EXPECT_TRUE(window.IsLoaded()); // the user's close is refused
    System::DisableFormCloseOption(window);
    EXPECT_EQ(window.SystemMenu().size(), before.size() - 4);
    // Taking items from the front leaves exactly one, the case in which the second position to
    // remove does not exist.
    while (window.SystemMenu().size() > 1)
        window.RemoveSystemMenuItem(0);
    System::DisableFormCloseOption(window); // one item: removed; position -1 fails
    EXPECT_TRUE(window.SystemMenu().isEmpty());
}

TEST(ParseString, FieldsBetweenBlanksAndTabs)
{
    // These cases run without the GuiTest fixture, so the application object has to be ensured
    // here.
    guitest::EnsureApplication();
    struct Case
    {
        QString text;
        int n;
        QString field;
    };
    // Fields count from 1, and a run of blanks and tabs is one separator, so "  a \t\tbb  c" has
    // three fields. A number below 1 or past the last field gives an empty text. Line ends do not
    // separate: they stay inside the field.
    const Case cases[] = {
        {QStringLiteral("Language English"), 1, QStringLiteral("Language")},
        {QStringLiteral("Language English"), 2, QStringLiteral("English")},
        {QStringLiteral("  a \t\tbb  c"), 1, QStringLiteral("a")},
        {QStringLiteral("  a \t\tbb  c"), 2, QStringLiteral("bb")},
        {QStringLiteral("  a \t\tbb  c"), 3, QStringLiteral("c")},
        {QStringLiteral("  a \t\tbb  c"), 4, QString()},
        {QString(), 1, QString()},
        {QStringLiteral(" \t "), 1, QString()},
        {QStringLiteral("a b"), 0, QString()},
        {QStringLiteral("a b"), -1, QString()},
        {QStringLiteral(" x"), 1, QStringLiteral("x")},
        {QStringLiteral("a\tb"), 2, QStringLiteral("b")},
        {QStringLiteral("a\r\nb c"), 1, QStringLiteral("a\r\nb")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Useful::ParseString(c.text, c.n), c.field) << c.text.toStdString() << " " << c.n;
    // Longer than 32767 characters: still found.
    const QString longText = QString(40000, u'x') + QStringLiteral(" tail");
    EXPECT_EQ(Useful::ParseString(longText, 2), QStringLiteral("tail"));
}

TEST(ParsePLCString, FixedWidthWordsAndOneMore)
{
    const CPLCQuery query;
    // The second argument is the last index, not the count: 1 gives two words, 2 gives three. The
    // third is the width of a word.
    EXPECT_EQ(query.ParsePLCString(QStringLiteral("00010002"), 1, 4),
              (QStringList{"0001", "0002"}));
    EXPECT_EQ(query.ParsePLCString(QStringLiteral("0001"), 1, 4), (QStringList{"0001", ""}));
    // Words past the end of the text are not an error: 12345 in threes gives 123, the short rest
    // 45, and an empty third word.
    EXPECT_EQ(query.ParsePLCString(QStringLiteral("12345"), 2, 3), (QStringList{"123", "45", ""}));
    EXPECT_EQ(query.ParsePLCString(QStringLiteral("00010002"), 0, 4), (QStringList{"0001"}));
    // A last index of -1 would leave no words at all, and that is raised as an error.
    EXPECT_THROW(query.ParsePLCString(QStringLiteral("1"), -1, 4), RuntimeError);
}

TEST_F(FormUtilities, InstructionWindowInFrench)
{
    // Set before the window is first asked for, so that its texts are already French when
    // FormInstance makes it.
    languageOffset = 10000;
    frmMessage& window = FormInstance<frmMessage>();
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Instructions pour d\u00e9placer un d\u00e9p\u00f4t"));
    EXPECT_TRUE(window.lblEnter->text().startsWith(QStringLiteral("Appuyez sur Entr\u00e9e")));
    EXPECT_FALSE(window.UserMayClose());
}

TEST_F(FormUtilities, CommonDialogsKeepTheirSettings)
{
    frmCommonControls& controls = FormInstance<frmCommonControls>();
    EXPECT_EQ(controls.windowTitle(), QStringLiteral("Form1"));
    // One answer is lined up for two dialogs. The first takes it; the second finds none and counts
    // as cancelled, which CancelError turns into an error.
    services.files.Choose(QStringLiteral("/tmp/board.ppm"));
    controls.CommonDialogImageSave.DialogTitle = QStringLiteral("Save Image in...");
    controls.CommonDialogImageSave.Flags = CommonDialog::kOverwritePrompt;
    controls.CommonDialogImageSave.ShowSave();
    EXPECT_EQ(controls.CommonDialogImageSave.FileName, QStringLiteral("/tmp/board.ppm"));
    controls.CommonDialogSaveBoardFiles.CancelError = true;
    EXPECT_THROW(controls.CommonDialogSaveBoardFiles.ShowSave(), RuntimeError);
    // The cancelled dialog is recorded too. The test set neither filter nor folders, so these come
    // from the form's own settings.
    const auto& requests = services.files.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].filter, QStringLiteral("Image Files (*.ppm)|*.ppm"));
    EXPECT_EQ(requests[0].initialFolder, QStringLiteral("c:\\zqx\\img"));
    EXPECT_TRUE(requests[0].overwritePrompt);
    EXPECT_EQ(requests[1].initialFolder, QStringLiteral("a:"));
}

} // namespace
