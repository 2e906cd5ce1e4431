// Saving the edited type on the fake engine: the questions, the commit, a
// global type written down to its members and the change log.

#include "EditorFixture.h"

#include "../engineer/EngineerFixture.h"
#include "BoxButtons.h"

#include "gui/deviceeditor/save/ChangeLog.h"
#include "gui/runtime/controls/buttonstrip/ButtonStrip.h"
#include "gui/runtime/globals/Globals.h"
#include "gui/runtime/text/GuiText.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace gui;
using guitest::IndexOf;
using guitest::kOrdinaryType;
using guitest::kPasteGlobal;

namespace
{

// Follows an edited type through saving: the question, the engine calls after the answer and the
// lines added to the change log. Tests type values into the open editor, set the answer for the
// coming box and then click Save or close the window. The results are read from the fake engine's
// record and from the log file under the test's own install root. The last test needs no editor
// and checks the log's text layout directly.
class EditorSave : public guitest::EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // LogLines looks for the log under the same folder on drive C, so the two paths must be
        // changed together.
        installRoot = QStringLiteral("c:\\zqx\\");
    }
    // Has to be called before the click or the unload, because the box opens while that call is
    // still running.
    void AnswerBox(const char* caption)
    {
        services.dialogs.Act([caption](Form& box) { guitest::PressBoxButton(box, caption); });
    }
    QStringList LogLines() const
    {
        QFile file(QString::fromStdString(OnDriveC("zqx/log/device_editor.log").string()));
        // A log that was never written gives an empty list, which is how a test sees that nothing
        // was logged.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Every line ends with CR LF, so splitting leaves one empty piece at the end: two lines
        // give three pieces. An empty line at the start of the log is kept and counted.
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast(); // after the last CR LF
        return lines;
    }
    // Returns the wanted calls in the order they were made, repeats included, so the first entry
    // tells which kind came first.
    std::vector<std::string> Calls(std::initializer_list<const char*> wanted) const
    {
        std::vector<std::string> names;
        for (const std::string& name : engine.CallNames())
            for (const char* w : wanted)
                if (name == w)
                    names.push_back(name);
        return names;
    }
};

TEST_F(EditorSave, YesCommitsResetsTheSearchAreaAndLogsTheChanges)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    // The height is typed before the search area, while the log lists them the other way round: it
    // follows the parameter index and not the order of typing.
    Type("Upper Height (um)", "180");
    Type("Search Area X (um)", "290");
    engine.ClearCalls();
    AnswerBox("Yes");
    window.suiButtonsPanel->Click("cmdSave");
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains(kOrdinaryType));
    // The image coordinates are reset before the first commit, so that the commit includes them.
    EXPECT_EQ(Calls({"IBoard::ResetImageCoordinates", "IDatabase::CommitChangesToDatabase"})[0],
              "IBoard::ResetImageCoordinates");
    const auto reset = engine.CallsOf("IBoard::ResetImageCoordinates");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(guitest::InputText(reset[0], "AlgorithmType"), QString::fromLatin1(kOrdinaryType));
    // An ordinary type resets its own coordinates only; saving a global type sets this flag
    // instead.
    EXPECT_EQ(reset[0].Input("AllTypes")->GetBool(), VARIANT_FALSE);
    EXPECT_TRUE(window.fJustSaved);

    const QStringList lines = LogLines();
    // An empty line, the heading, the column titles and one line for each of the two changes.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QString());
    // The changed limit had the results judged again, with its second's
    // pause on the scripted clock.
    EXPECT_EQ(engine.CountOf("IDatabase::RecalculateResults"), 1);
    EXPECT_FALSE(window.fLimitChanged);
    EXPECT_EQ(lines[1], QStringLiteral("DE       demo                01-Mar-2026   00:00:01"));
    EXPECT_EQ(lines[2], QStringLiteral(
                            "Time     Algorithm Type      Item Changed                  Old  New"));
    // Parameters in index order: the search area before the height.
    const QString& area = lines[3];
    // The columns are fixed: 8 characters of time and a space, 20 for the type, 30 for the item
    // and 5 each for the old and new value. They start at 0, 9, 29, 59 and 64 and make 69
    // characters in all.
    EXPECT_EQ(area.mid(0, 8), QStringLiteral("00:00:01"));
    EXPECT_EQ(area.mid(9, 20), QStringLiteral("pa_0400x0200f100    "));
    EXPECT_EQ(area.mid(29, 30), QStringLiteral("Search Area X (um)").leftJustified(30));
    EXPECT_EQ(area.mid(59, 5), QStringLiteral("300  "));
    EXPECT_EQ(area.mid(64, 5), QStringLiteral("290  "));
    EXPECT_EQ(area.size(), 69);
    EXPECT_TRUE(lines[4].mid(29).startsWith(QStringLiteral("Upper Height (um)")));

    // Saving again without a change asks nothing; a later change writes
    // change lines only.
    services.dialogs.Clear();
    // After the first save nothing counts as changed, so neither a question nor a log line may
    // follow.
    window.suiButtonsPanel->Click("cmdSave");
    EXPECT_TRUE(services.dialogs.ShownBoxes().empty());
    Type("Upper Height (um)", "170");
    AnswerBox("Yes");
    window.suiButtonsPanel->Click("cmdSave");
    const QStringList after = LogLines();
    // Five lines from before and one new change line. The heading is not written again for the
    // same open editor.
    ASSERT_EQ(after.size(), 6);
    // (The fake engine keeps no written value: the edit starts from 200.)
    EXPECT_EQ(after[5].mid(59, 10), QStringLiteral("200  170  "));
}

TEST_F(EditorSave, NoWritesTheFillBackAndLogsNothing)
{
    frmDeviceEditor& window = Open(kOrdinaryType);
    Type("Upper Height (um)", "180");
    AnswerBox("No");
    engine.ClearCalls();
    // Closing the window asks the question too.
    window.Unload(UnloadMode::Code);
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    // The edit had already gone to the engine, so answering No must write the filled value 200
    // back over the 180.
    EXPECT_EQ(LastWrite()[IndexOf("Upper Height (um)")], QVariant(200));
    EXPECT_EQ(engine.CountOf("IBoard::ResetImageCoordinates"), 0);
    EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(EditorSave, AnMvcTypeGetsItsQuestionAndNothingIsWrittenDown)
{
    engine.Returns("IDatabase::IsMvcForCurrentTypeEnabled", {guitest::OutBool("Enabled", true)});
    frmDeviceEditor& window = Open(kOrdinaryType);
    Type("Search Area X (um)", "290");
    // Clears the calls made by opening and typing, so that the counts below belong to the save
    // alone.
    engine.ClearCalls();
    AnswerBox("Yes");
    window.suiButtonsPanel->Click("cmdSave");
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains(TextOrEmpty(669)));
    EXPECT_GE(engine.CountOf("IDatabase::CommitChangesToDatabase"), 1);
    // The search area was changed, yet for this type the coordinates are not reset and the list of
    // device types is not even requested. The change is still committed and logged: three heading
    // lines and one change.
    EXPECT_EQ(engine.CountOf("IBoard::ResetImageCoordinates"), 0);
    EXPECT_EQ(engine.CountOf("IDatabase::GetDeviceTypes"), 0);
    EXPECT_EQ(LogLines().size(), 4);
}

TEST_F(EditorSave, ThePasteGlobalGoesDownToItsMembersWithTheirSearchAreas)
{
    TypeValues(kPasteGlobal, {{"Search Area % X", 140}});
    // A second member with a paste size of its own shows that the percentage is applied to each
    // member separately.
    TypeValues("pa_0300x0300f100", {{"Paste Size X (um)", 203}});
    // Key letters decide which types belong to the global: names starting with "pa" do, and r0805
    // gets "r" and must stay untouched.
    engine.AnswersBy("IAlgorithm::GetKeyLettersForAlgorithm",
                     [](guitest::RecordedCall& call)
                     {
                         const QString type = guitest::InputText(call, "algorithm");
                         call.SetOutput("keyLetters",
                                        guitest::EngineText(type.startsWith("pa") ? "pa" : "r"));
                     });
    frmDeviceEditor& window = Open(kPasteGlobal);
    // The rest only means something if the editor really opened on the global type, so the test
    // stops here otherwise.
    ASSERT_EQ(currentDeviceType, QString::fromLatin1(kPasteGlobal));
    ASSERT_TRUE(editingGlobalType);
    Type("Search Area % X", "150");
    engine.ClearCalls();
    AnswerBox("Yes");
    window.suiButtonsPanel->Click("cmdSave");
    ASSERT_EQ(services.dialogs.ShownBoxes().size(), 1u);
    EXPECT_TRUE(services.dialogs.ShownBoxes()[0].prompt.contains(kPasteGlobal));
    // 150 % of 205 is 307.5 and of 203 304.5: each to the even neighbour.
    const int areaX = IndexOf("Search Area X (um)");
    EXPECT_EQ(LastWrite(kOrdinaryType)[areaX], QVariant(308));
    EXPECT_EQ(LastWrite("pa_0300x0300f100")[areaX], QVariant(304));
    EXPECT_TRUE(LastWrite("r0805").empty());
    // Only the members receive values during the save; the global's own name must not appear in
    // any write.
    for (const auto& call : engine.CallsOf("IAlgorithm::SetAlgorithmValues"))
        EXPECT_NE(guitest::InputText(call, "AlgorithmName"), QString::fromLatin1(kPasteGlobal));
    const auto reset = engine.CallsOf("IBoard::ResetImageCoordinates");
    ASSERT_EQ(reset.size(), 1u);
    // Several types have changed, so one reset covers them all. COM treats any nonzero value as
    // true, hence the comparison with false.
    EXPECT_NE(reset[0].Input("AllTypes")->GetBool(), VARIANT_FALSE);
    EXPECT_EQ(Calls({"IBoard::ResetImageCoordinates", "IDatabase::CommitChangesToDatabase"})[0],
              "IBoard::ResetImageCoordinates");
}

TEST(ChangeLogLines, LongFieldsShiftTheLineAndTheBoardIsCleaned)
{
    // The type name has 25 characters for a column of 20. It is not cut, so every later field
    // moves five places to the right: the item starts at 34 and the values at 64.
    const ChangeRecord record{QStringLiteral("pa_0400x0200f100_abcdefgh"),
                              QStringLiteral("Upper Height (um)"), QStringLiteral("200"),
                              QStringLiteral("180")};
    const QString line = ChangeLogLine(record, QTime(13, 5, 9));
    ASSERT_EQ(record.DeviceType.size(), 25); // five past its column
    EXPECT_EQ(line.mid(0, 9), QStringLiteral("13:05:09 "));
    EXPECT_EQ(line.mid(34, 30), QStringLiteral("Upper Height (um)").leftJustified(30));
    EXPECT_EQ(line.mid(64), QStringLiteral("200  180  "));
    // Empty fields still fill their columns: one space after the time, then 20 + 30 + 5 + 5, makes
    // 61 spaces.
    EXPECT_EQ(ChangeLogLine(ChangeRecord{}, QTime(1, 2, 3)),
              QStringLiteral("01:02:03") + QString(61, u' '));
    // The line break and the slash in the board name must go, or the heading would break into two
    // lines. What remains, "demox", is padded to 20.
    const QStringList heading = ChangeLogHeading(QStringLiteral("de\r\nmo/x"),
                                                 QDateTime(QDate(2026, 12, 5), QTime(7, 8, 9)));
    EXPECT_EQ(heading[1], QStringLiteral("DE       demox               05-Dec-2026   07:08:09"));
    // The month as the machine's locale writes it.
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QStringList french =
        ChangeLogHeading(QStringLiteral("demo"), QDateTime(QDate(2026, 2, 5), QTime(7, 8, 9)));
    // The default locale holds for the whole process, so it is put back before the checks and
    // later tests do not run in French.
    QLocale::setDefault(machine);
    const QString frenchDate = QLocale(QLocale::French, QLocale::France)
                                   .toString(QDate(2026, 2, 5), QStringLiteral("dd-MMM-yyyy"));
    // Makes sure the French date differs from the English one; if they were equal, the check below
    // would prove nothing.
    EXPECT_NE(frenchDate, QStringLiteral("05-Feb-2026"));
    EXPECT_EQ(french[1], QStringLiteral("DE       ") + QStringLiteral("demo").leftJustified(20) +
                             frenchDate + QStringLiteral("   07:08:09"));
}

} // namespace
