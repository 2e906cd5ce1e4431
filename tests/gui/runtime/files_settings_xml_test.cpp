// The settings store, the XML reader and the file helpers.

#include "GuiTest.h"

#include "gui/runtime/errors/RuntimeError.h"
#include "gui/runtime/files/AtomicTextFile.h"
#include "gui/runtime/files/FileDates.h"
#include "gui/runtime/files/FileQueries.h"
#include "gui/runtime/files/TextReader.h"
#include "gui/runtime/settings/SettingsStore.h"
#include "gui/runtime/xml/XmlDocument.h"
#include "platform/process/Spawn.h"

#include <QDir>
#include <QRegularExpression>

#include <fstream>

using namespace gui;
using guitest::GuiTest;

namespace
{

const char* const kFixture = KYV_GUI_TEST_DATA "/ErrorCodes.xml";

class FilesSettingsXml : public GuiTest
{
protected:
    // The fixture as the windows find it: c:\zqx\data\ErrorCodes.xml.
    QString InstalledFixture()
    {
        std::filesystem::create_directories(OnDriveC("zqx/data"));
        // Overwriting keeps a second call in one test from throwing because the copy is already
        // there.
        std::filesystem::copy_file(kFixture, OnDriveC("zqx/data/ErrorCodes.xml"),
                                   std::filesystem::copy_options::overwrite_existing);
        return QStringLiteral("c:\\zqx\\data\\ErrorCodes.xml");
    }

    void Write(const std::string& relative, const std::string& bytes)
    {
        std::filesystem::create_directories(OnDriveC(relative).parent_path());
        // Binary mode keeps line endings exactly as given. The stream is a temporary, so it is
        // closed, and the bytes written out, at the end of this statement.
        std::ofstream(OnDriveC(relative), std::ios::binary) << bytes;
    }
};

// The attribute names of the first element that an XPath names, in the
// order xmllint prints them (the document's order).
QStringList XmllintAttributeNames(const QString& file, const QString& xpath)
{
    kyv::process::SpawnRequest request;
    request.program = "xmllint";
    // The added /@* selects all attributes of the element that the path names.
    request.arguments = {"--xpath", (xpath + "/@*").toStdString(), file.toStdString()};
    request.output = kyv::process::Stream::Capture;
    request.errorOutput = kyv::process::Stream::Discard;
    const auto result = kyv::process::RunProgram(request);
    // A failed run gives a list that matches no real attribute names, so the comparison fails and
    // shows this text.
    if (!result.finished || result.exitCode != 0)
        return {QStringLiteral("xmllint failed")};
    // Printed as ` name="value"` pairs; a quote inside a value is escaped.
    QStringList names;
    // The match takes in the whole quoted value, so text inside a value is not mistaken for a
    // name: from a="x b=c" only a is captured.
    const QRegularExpression pair(QStringLiteral("\\s([^\\s=]+)=\"[^\"]*\""));
    for (const auto& match : pair.globalMatch(QString::fromStdString(result.output)))
        names << match.captured(1);
    return names;
}

TEST_F(FilesSettingsXml, AttributesComeInDocumentOrderAsXmllintSeesThem)
{
    XmlDocument document;
    ASSERT_TRUE(document.Load(InstalledFixture()));
    const auto errors = document.ElementsByTagName("Error");
    ASSERT_EQ(errors.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        QStringList names;
        for (int a = 0; a < errors[i].AttributeCount(); ++a)
            names << errors[i].AttributeName(a);
        // XPath counts from 1, so errors[0] is compared with (//Error)[1]. The parentheses number
        // the elements over the whole document, not among the children of one parent.
        EXPECT_EQ(names, XmllintAttributeNames(kFixture, QString("(//Error)[%1]").arg(i + 1)));
        // Two empty lists would also be equal; the count rules that out.
        EXPECT_EQ(names.size(), 3);
    }
    EXPECT_EQ(errors[0].AttributeValue(0), "12");
    EXPECT_EQ(errors[0].AttributeValue(2), "Clear the entry sensor");
    // A bare & is not allowed in well-formed XML, so the value shows that escapes are decoded.
    EXPECT_EQ(errors[1].Attribute("text"), "Width motor fault & stall");
    EXPECT_EQ(errors[1].AttributeValue(2), QString::fromUtf8("Réarmer le variateur"));
    EXPECT_EQ(errors[1].Attribute("none"), std::nullopt);
    // An index past the end gives an empty text, while an unknown name above gives no value at
    // all.
    EXPECT_TRUE(errors[1].AttributeValue(3).isEmpty());
}

TEST_F(FilesSettingsXml, ChildrenWithoutWhiteSpaceAndNodeTexts)
{
    XmlDocument document;
    ASSERT_TRUE(document.Load(InstalledFixture()));
    const auto settings = document.ElementsByTagName("SETTING");
    ASSERT_EQ(settings.size(), 1u);
    const XmlNode setting = settings.front();
    EXPECT_EQ(setting.ChildCount(), 3);
    EXPECT_EQ(setting.Child(1).Name(), "Enabled");
    EXPECT_EQ(setting.Child(1).Text(), "FALSE");
    EXPECT_EQ(setting.Child(2).Text(), "4");
    // Index 3 is one past the last child and gives a null node, not an exception.
    EXPECT_TRUE(setting.Child(3).IsNull());
    EXPECT_EQ(document.DocumentElement().Name(), "Codes");
    EXPECT_EQ(document.DocumentElement().ElementsByTagName("Group").front().ChildCount(), 2);
    // Elements below one element only.
    XmlDocument event;
    ASSERT_TRUE(event.LoadXml(
        "<Events><Event name=\"AWAStart\"><Param name=\"message\" value=\"Moving\"/></Event>"
        "<Param name=\"outside\" value=\"x\"/></Events>"));
    const XmlNode first = event.ElementsByTagName("Event").front();
    // The second Param stands beside the Event, not in it, so a search from the Event finds one
    // and a search of the document two.
    EXPECT_EQ(first.ElementsByTagName("Param").size(), 1u);
    EXPECT_EQ(event.ElementsByTagName("Param").size(), 2u);
}

TEST_F(FilesSettingsXml, TextsThatAreNotWellFormedOrNameADtdAreRefused)
{
    // In order: a wrong end tag, an empty text, two root elements, an entity declared in the text,
    // an external DTD and an undeclared entity. The two with a DOCTYPE are well-formed and are
    // refused for the DTD alone.
    const std::vector<QString> refused = {
        "<Event name=\"x\"><Param></Event>",
        "",
        "<a>1</a><b/>",
        "<!DOCTYPE a [<!ENTITY e \"eeeeeeeeeeeeeeee\">]><a>&e;&e;</a>",
        "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
        "<a>&undefined;</a>",
    };
    for (const QString& text : refused)
    {
        XmlDocument document;
        EXPECT_FALSE(document.LoadXml(text)) << text.toStdString();
        // A refused text leaves nothing half read: the document counts as not loaded and searches
        // find nothing.
        EXPECT_FALSE(document.IsLoaded());
        EXPECT_TRUE(document.ElementsByTagName("a").empty());
    }
    XmlDocument missing;
    EXPECT_FALSE(missing.Load("c:\\zqx\\data\\EventCodes.xml"));
    // Deep nesting is read without recursion.
    const int depth = 100000;
    XmlDocument deep;
    ASSERT_TRUE(
        deep.LoadXml(QString("<a>").repeated(depth) + "x" + QString("</a>").repeated(depth)));
    EXPECT_EQ(deep.ElementsByTagName("a").size(), static_cast<std::size_t>(depth));
    // The x sits in the innermost element, so the text of an element includes that of everything
    // below it.
    EXPECT_EQ(deep.DocumentElement().Text(), "x");
}

TEST_F(FilesSettingsXml, BothSpellingsOfAnApplicationReadOneValue)
{
    SettingsStore store(QString::fromStdString((root_ / "settings").string()));
    // The store is a local variable installed by address, so it has to be taken out again before
    // the test ends. EXPECT does not leave the test on a failed check, so the last line is still
    // reached.
    InstallSettingsStore(&store);
    SaveSetting("Kyvora\\RW-38", "frmPLCError", "Left", "-200");
    EXPECT_EQ(GetSetting("Kyvora\\Rw-38", "FRMPLCERROR", "left", "0"), "-200");
    // Differs from the first save only in case and must overwrite its value, not add a second one.
    SaveSetting("kyvora\\rw-38", "frmplcerror", "LEFT", "300");
    EXPECT_EQ(GetSetting("Kyvora\\RW-38", "frmPLCError", "Left"), "300");
    // Never saved, so the default given by the caller comes back.
    EXPECT_EQ(GetSetting("Kyvora\\RW-38", "frmPLCError", "Top", "15"), "15");
    EXPECT_THROW(SaveSetting("", "s", "k", "v"), RuntimeError);
    // Both spellings share one file, and the refused save with an empty name left none behind.
    EXPECT_EQ(QDir(store.Folder()).entryList(QDir::Files).size(), 1);
    InstallSettingsStore(nullptr);
}

TEST_F(FilesSettingsXml, AWildcardListingTakesFilesAndFoldersWithoutRegardToCase)
{
    Write("zqx/cad/a1.plx", "x");
    Write("zqx/cad/B2.PLX", std::string(3000, 'y'));
    Write("zqx/cad/notes.txt", "");
    std::filesystem::create_directories(OnDriveC("zqx/cad/x.plx"));
    QStringList names;
    for (const FileEntry& entry : ListFiles("c:\\zqx\\cad", "*.PLX"))
        names << entry.name + (entry.isFolder ? "/" : "") + " " + QString::number(entry.size);
    // Matching ignores case but the expected order does not: B (66) comes before a (97). The
    // folder x.plx fits the pattern as well and is listed with size 0.
    EXPECT_EQ(names, (QStringList{"B2.PLX 3000", "a1.plx 1", "x.plx/ 0"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(ListFiles("c:\\zqx\\nothing", "*.*").empty());
}

TEST_F(FilesSettingsXml, ExistenceAndDates)
{
    Write("zqx/data/light_map.txt", "1");
    Write("zqx/data/.hidden", "1");
    EXPECT_TRUE(FileExists("c:\\zqx\\data\\light_map.txt"));
    // A name with a leading dot counts as hidden and is reported as not there; a folder is not a
    // file either.
    EXPECT_FALSE(FileExists("c:\\zqx\\data\\.hidden"));
    EXPECT_FALSE(FileExists("c:\\zqx\\data"));
    EXPECT_TRUE(FolderExists("c:\\zqx\\data"));
    // A missing file gives 0.0, which as a date is midnight on 30 December 1899, day zero of OLE
    // dates.
    EXPECT_EQ(LastModified("c:\\zqx\\data\\missing.txt"), 0.0);
    EXPECT_EQ(FromOleDate(LastModified("c:\\zqx\\data\\missing.txt")),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    const QDateTime now = QDateTime::currentDateTime();
    // OLE dates count in days, so 1.0 / 24 allows a difference of one hour.
    EXPECT_NEAR(LastModified("c:\\zqx\\data\\light_map.txt"), ToOleDate(now), 1.0 / 24);
    // Dates and their texts.
    EXPECT_DOUBLE_EQ(ToOleDate(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
    // Before day zero the whole part counts days backwards while the fraction still runs forwards:
    // -1 is 29 December and .25 is 06:00 on that day, not 18:00 the day before.
    EXPECT_EQ(FromOleDate(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    const QDateTime stamp(QDate(2024, 3, 5), QTime(14, 7));
    EXPECT_EQ(DateTimeText(stamp), "05-Mar-2024 14:07");
    EXPECT_EQ(ParseDateText("05-Mar-2024 14:07"), ToOleDate(stamp));
    // Without a time the text means midnight.
    EXPECT_EQ(ParseDateText("05-Mar-2024"), ToOleDate(QDateTime(QDate(2024, 3, 5), QTime(0, 0))));
    EXPECT_EQ(ParseDateText("5 March"), std::nullopt);
}

TEST_F(FilesSettingsXml, Latin1LinesEndingInAnyWay)
{
    // The literal is split after \xe7 because a hex escape takes in every hex digit that follows,
    // and the a of "ais" is one.
    Write("zqx/data/Interface.txt", "Language Fran\xe7"
                                    "ais\r\nsecond\rthird\n\nlast");
    TextReader reader = TextReader::Open("c:\\zqx\\data\\Interface.txt");
    QStringList lines;
    while (!reader.AtEnd())
        lines << reader.ReadLine();
    // CR LF, a lone CR and a lone LF each end one line; the blank line is kept, and the last line
    // needs no ending.
    EXPECT_EQ(lines,
              (QStringList{QString::fromUtf8("Language Français"), "second", "third", "", "last"}));
    EXPECT_THROW(reader.ReadLine(), RuntimeError);
    EXPECT_THROW(TextReader::Open("c:\\zqx\\data\\none.txt"), RuntimeError);
}

TEST_F(FilesSettingsXml, UserDataIsReplacedWholeOrNotAtAll)
{
    Write("zqx/data/Interface.txt", "Language English\r\n");
    {
        AtomicTextFile file = AtomicTextFile::Create("c:\\zqx\\data\\Interface.txt");
        file.PrintLine(QString::fromUtf8("Language Français"));
        // Dropped without Commit: the old file stays.
    }
    // This reader is still open when Commit replaces the file below.
    TextReader before = TextReader::Open("c:\\zqx\\data\\Interface.txt");
    EXPECT_EQ(before.ReadLine(), "Language English");
    AtomicTextFile file = AtomicTextFile::Create("c:\\zqx\\data\\Interface.txt");
    file.PrintLine(QString::fromUtf8("Language Français"));
    file.Commit();
    // Read as raw bytes, since TextReader would hide what is checked here: ç as the single Latin-1
    // byte E7, and the CR LF that PrintLine adds.
    std::ifstream written(OnDriveC("zqx/data/Interface.txt"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(written)), {});
    EXPECT_EQ(bytes, "Language Fran\xe7"
                     "ais\r\n");
    // A missing folder is reported by Create itself, before anything is printed or committed.
    EXPECT_THROW(AtomicTextFile::Create("c:\\zqx\\nofolder\\x.txt"), RuntimeError);
}

} // namespace
