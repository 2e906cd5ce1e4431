/*
 * Exercises looking up, reading, changing and saving configuration sections on small XML files
 * written to the fixture's temporary drive c:. A test loads a document with XMLConfig::Load, moves
 * to a section with GetSection and checks the values together with the last error text or the log
 * history. A later call on the same thread replaces the last error text, so it is checked right
 * after the call it belongs to, while the history keeps earlier reports. Files name one another by
 * Windows-style names under c:\cfg, so they must be written before the lookup that reaches them.
 */
#include "ConfigFixture.h"

#include "engine/frame/config/ConfigSection.h"

#include <gtest/gtest.h>

#include <climits>
#include <thread>

using kyv::testing::ConfigFixture;
using kyv::testing::TempDrives;

namespace
{

// The tests count on the shape of this text: Target lies several elements deep, Redirected points
// at its sibling Inspection, Mixed puts text around a child element and ends in CDATA, and Item
// occurs twice. A number or text changed here has to be changed in the checks too.
const char kMain[] = R"(<?xml version="1.0" ?>
<Config>
  <InspectionUnit>
    <Active>true</Active>
    <Inspection>
      <NumErrorsToDisplay>120</NumErrorsToDisplay>
      <ImageProcessing><Deep><Deeper><Target>old</Target></Deeper></Deep></ImageProcessing>
    </Inspection>
    <Redirected href="/Config/InspectionUnit/Inspection"/>
    <EmptyHref href=""><Here>yes</Here></EmptyHref>
    <Mixed>one<Inner>x</Inner>two<![CDATA[three]]></Mixed>
    <Item><Name>a</Name></Item>
    <Item><Name>b</Name></Item>
    <Empty></Empty>
  </InspectionUnit>
</Config>
)";

class ConfigSectionTest : public ConfigFixture
{
protected:
    // Writes main.xml again before parsing it, so the file matches kMain at the moment it is read.
    ConfigSectionPtr LoadMain() { return XMLConfig::Load(WriteConfig("main.xml", kMain)); }
};

TEST_F(ConfigSectionTest, AbsolutePathsResolveFromAnySection)
{
    ConfigSectionPtr root = LoadMain();
    ASSERT_TRUE(root->IsValid());
    ConfigSectionPtr deep = root->GetSection("/Config/InspectionUnit/Inspection/ImageProcessing");
    ASSERT_TRUE(deep);
    // A leading slash starts at the document's root even though the call is made on a section
    // further down.
    ConfigSectionPtr unit = deep->GetSection("/Config/InspectionUnit");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetStringValue("Active"), "true");
    // GetPath records the route taken, not the element's place in the document: the path asked for
    // is appended to the path of the section it was asked on, so /Config occurs twice.
    EXPECT_EQ(unit->GetPath(), "c:\\cfg\\main.xml#/Config/InspectionUnit/Inspection/"
                               "ImageProcessing/Config/InspectionUnit");
    // The loaded root stands on the Config element itself, so a relative path begins with a child
    // of Config. The slash after the # is added by GetPath.
    EXPECT_EQ(root->GetSection("InspectionUnit/Inspection")->GetPath(),
              "c:\\cfg\\main.xml#/InspectionUnit/Inspection");
}

// A failed lookup gives an empty pointer and names the whole path it was given, A/B, not just the
// element where the search stopped. An empty path is reported with a text of its own.
TEST_F(ConfigSectionTest, MissingSectionsGiveEmptyPointersAndTheWholePath)
{
    ConfigSectionPtr unit = LoadMain()->GetSection("/Config/InspectionUnit");
    EXPECT_FALSE(unit->GetSection("A/B"));
    EXPECT_EQ(unit->GetLastErrorText(),
              "XMLConfig ERROR - GetSection(), could not find Section=A/B");
    EXPECT_FALSE(unit->GetSection(""));
    EXPECT_EQ(unit->GetLastErrorText(),
              "XMLConfig ERROR - GetSection() was passed an empty section path");
    // An absolute path must begin with the name of the document's root element, which is Config
    // here.
    EXPECT_FALSE(unit->GetSection("/Other"));
    // The trace log is closed: the report went to the history, with where.
    EXPECT_NE(
        History().find(
            "XMLConfig            XMLConfig ERROR - GetSection(), could not find Section=A/B"),
        std::string::npos);
    // The report carries the path of the section that was asked, so a reader of the log can tell
    // which file and element the failed lookup began from.
    EXPECT_NE(History().find("AT: c:\\cfg\\main.xml#/Config/InspectionUnit"), std::string::npos);
}

TEST_F(ConfigSectionTest, HrefRedirectsAndAnEmptyHrefIsTheElementItself)
{
    ConfigSectionPtr unit = LoadMain()->GetSection("/Config/InspectionUnit");
    ConfigSectionPtr redirected = unit->GetSection("Redirected");
    ASSERT_TRUE(redirected);
    // Redirected has no children of its own, so the 120 can come only from the Inspection section
    // its href names.
    EXPECT_EQ(redirected->GetIntValue("NumErrorsToDisplay", 0), 120);
    ConfigSectionPtr itself = unit->GetSection("EmptyHref");
    ASSERT_TRUE(itself);
    EXPECT_EQ(itself->GetStringValue("Here"), "yes");
}

TEST_F(ConfigSectionTest, FileReferencesReadTheOtherFileAsItIsOnDisk)
{
    const std::string other = WriteConfig("other.xml", "<Config><X><V>1</V></X></Config>");
    ConfigSectionPtr unit = LoadMain()->GetSection("/Config/InspectionUnit");

    // A file reference is the file name, a # and an absolute path inside that file. It works from
    // a section of an unrelated document.
    ConfigSectionPtr x = unit->GetSection(other + "#/Config/X");
    ASSERT_TRUE(x);
    EXPECT_EQ(x->GetStringValue("V"), "1");
    EXPECT_EQ(unit->GetSection(other + "#/Config/X")->GetStringValue("V"), "1");

    // A change made through a reference stays in that section's document;
    // the next reference reads the file again.
    ASSERT_EQ(x->AddValue("Added", "yes"), 0);
    // The false argument asks for a lookup that records no error when the value is missing, as the
    // absence is what is expected here.
    EXPECT_TRUE(unit->GetSection(other + "#/Config/X")->GetStringValue("Added", false).empty());
    EXPECT_EQ(x->GetStringValue("Added"), "yes");

    // A file changed on disk is read anew.
    WriteConfig("other.xml", "<Config><X><V>2</V></X></Config>");
    // The new text is exactly as long as the old one, so a reread decided by file size alone would
    // still give 1.
    EXPECT_EQ(unit->GetSection(other + "#/Config/X")->GetStringValue("V"), "2");

    // When the other file loads but lacks the section, the error text holds just the part after
    // the #. A file that does not exist gives an empty pointer as well.
    EXPECT_FALSE(unit->GetSection(other + "#/Config/Missing"));
    EXPECT_EQ(unit->GetLastErrorText(),
              "XMLConfig ERROR - GetSection(), could not find Section=/Config/Missing");
    EXPECT_FALSE(unit->GetSection("c:\\cfg\\absent.xml#/Config/X"));
}

// Values are looked up in the file itself first and then at the same place in its base. FromBase
// stands only in the base and gives 7; Both stands in the two files and the specialised text wins.
// HasValueElement follows the same rule, so true does not mean that the value is in the file that
// was loaded.
TEST_F(ConfigSectionTest, ASpecialisedFileReadsMissingValuesFromItsBase)
{
    const std::string base =
        WriteConfig("base.xml", "<Config><InspectionUnit><FromBase>7</FromBase><Both>base</Both></"
                                "InspectionUnit></Config>");
    const std::string special = WriteConfig(
        "special.xml",
        "<Config><Specialises>" + base +
            "</Specialises><InspectionUnit><Both>special</Both></InspectionUnit></Config>");
    ConfigSectionPtr root = XMLConfig::Load(special);
    ConfigSectionPtr unit = root->GetSection("/Config/InspectionUnit");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->GetIntValue("FromBase", 0), 7);
    EXPECT_EQ(unit->GetStringValue("Both"), "special");
    EXPECT_TRUE(unit->HasValueElement("FromBase"));
    EXPECT_NE(History().find("This config file specialises " + base), std::string::npos);
}

// A base that cannot be parsed does not make the specialised file invalid. The failure shows in
// the history and again when a lookup has to go on to the base.
TEST_F(ConfigSectionTest, AnUnparsableBaseLeavesAnInvalidBase)
{
    WriteConfig("broken.xml", "<Config><Unclosed></Config>");
    ConfigSectionPtr root = XMLConfig::Load(
        WriteConfig("s.xml", "<Config><Specialises>c:\\cfg\\broken.xml</Specialises></Config>"));
    ASSERT_TRUE(root->IsValid());
    // Missing is not in s.xml, so this lookup goes on to the invalid base, which gives the second
    // report checked below. The caller still gets an empty string.
    EXPECT_EQ(root->GetStringValue("Missing"), "");
    EXPECT_NE(History().find("XMLConfig ERROR - Could not Parse c:\\cfg\\broken.xml"),
              std::string::npos);
    EXPECT_NE(
        History().find("XMLConfig ERROR - GetStringValue() called on an invalid ConfigSection"),
        std::string::npos);

    // Loaded directly, the same file gives a section object that is not valid instead of an empty
    // pointer, so the error text can be read from it. Lookups, changes and saving then fail
    // through their return values.
    ConfigSectionPtr broken = XMLConfig::Load("c:\\cfg\\broken.xml");
    EXPECT_FALSE(broken->IsValid());
    EXPECT_EQ(broken->GetLastErrorText(), "XMLConfig ERROR - Could not Parse c:\\cfg\\broken.xml");
    EXPECT_FALSE(broken->GetSection("/Config"));
    EXPECT_EQ(broken->AddValue("A", "b"), -1);
    EXPECT_FALSE(broken->Save("c:\\cfg\\out.xml"));
}

TEST_F(ConfigSectionTest, SpecialisesCyclesAreRefused)
{
    WriteConfig("a.xml", "<Config><Specialises>c:\\cfg\\b.xml</Specialises><A>a</A></Config>");
    WriteConfig("b.xml",
                "<Config><Specialises>c:\\CFG\\a.xml</Specialises><B>b</B><Missing2/></Config>");
    WriteConfig("self.xml", "<Config><Specialises>c:\\cfg\\self.xml</Specialises></Config>");

    ConfigSectionPtr a = XMLConfig::Load("c:\\cfg\\a.xml");
    ASSERT_TRUE(a->IsValid());
    EXPECT_NE(a->GetLastErrorText().find("Specialises cycle refused: c:\\CFG\\a.xml"),
              std::string::npos)
        << a->GetLastErrorText();
    // The base before the refused link stays in use. The lookup of Nowhere then has to end after
    // b.xml instead of going round.
    EXPECT_EQ(a->GetStringValue("B"), "b");
    EXPECT_EQ(a->GetStringValue("Nowhere"), "");

    ConfigSectionPtr self = XMLConfig::Load("c:\\cfg\\self.xml");
    EXPECT_NE(self->GetLastErrorText().find("Specialises cycle refused"), std::string::npos);
}

TEST_F(ConfigSectionTest, ReferenceCyclesAreRefused)
{
    WriteConfig("loop.xml", "<Config><A href=\"/Config/B\"/><B href=\"/Config/A\"/>"
                            "<F href=\"c:\\cfg\\loop2.xml#/Config/F\"/></Config>");
    WriteConfig("loop2.xml", "<Config><F href=\"c:\\cfg\\loop.xml#/Config/F\"/></Config>");
    ConfigSectionPtr root = XMLConfig::Load("c:\\cfg\\loop.xml");
    // A goes round between two href attributes within one document, F between two files. Both must
    // end in an empty pointer and a report instead of recursing without end.
    for (const char* name : {"A", "F"})
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(root->GetSection(name));
        EXPECT_NE(History().find("nested href or file references (a reference cycle?)"),
                  std::string::npos);
    }
    // The depth count is back at zero: ordinary lookups still work.
    EXPECT_TRUE(root->GetSection("/Config"));
}

TEST_F(ConfigSectionTest, TypedGettersUseTheCallersDefaults)
{
    ConfigSectionPtr root = XMLConfig::Load(WriteConfig(
        "typed.xml",
        "<Config><I1>12abc</I1><I2>abc</I2><I3></I3><I4>  -5x</I4><I5>99999999999</I5>"
        "<I6>+8</I6><I7>\n\t\t42\n\t</I7><I8>\r\n "
        "9\r\n</I8><B1>TRUE</B1><B2>True</B2><B3>1</B3><B4>yes</B4><B5></B5><B6>0</B6></Config>"));
    struct IntCase
    {
        const char* name;
        int expected;
    };
    // Leading digits count and the rest is dropped, so 12abc gives 12, while text without digits
    // gives 0 and not the default. The default 7 is for an empty or absent element. Leading blanks
    // and line breaks are skipped, and a number too large for int becomes INT_MAX. Absent has to
    // stay last, because the error text checked after the loop is that of the last call.
    for (const IntCase& c : {IntCase{"I1", 12}, IntCase{"I2", 0}, IntCase{"I3", 7},
                             IntCase{"I4", -5}, IntCase{"I5", INT_MAX}, IntCase{"I6", 8},
                             IntCase{"I7", 42}, IntCase{"I8", 9}, IntCase{"Absent", 7}})
    {
        EXPECT_EQ(root->GetIntValue(c.name, 7), c.expected) << c.name;
    }
    EXPECT_EQ(root->GetLastErrorText(),
              "XMLConfig ERROR - GetIntValue() could not find value=Absent");

    struct BoolCase
    {
        const char* name;
        bool defaultValue;
        bool expected;
    };
    // The word true in any of the three spellings and 1 mean true; other text such as yes means
    // false even when the default is true. An empty or absent element gives the default. Absent
    // comes last here too, for the error check below.
    for (const BoolCase& c :
         {BoolCase{"B1", false, true}, BoolCase{"B2", false, true}, BoolCase{"B3", false, true},
          BoolCase{"B4", true, false}, BoolCase{"B5", true, true}, BoolCase{"B6", true, false},
          BoolCase{"Absent", false, false}, BoolCase{"Absent", true, true}})
    {
        EXPECT_EQ(root->GetBoolValue(c.name, c.defaultValue), c.expected) << c.name;
    }
    EXPECT_EQ(root->GetLastErrorText(),
              "XMLConfig ERROR - GetBoolValue() could not find value=Absent");
    // A call that succeeds clears the error text left by the one before it.
    EXPECT_EQ(root->GetIntValue("I1", 7), 12);
    EXPECT_EQ(root->GetLastErrorText(), "");
}

TEST_F(ConfigSectionTest, StringValuesJoinOnlyTheDirectTexts)
{
    ConfigSectionPtr unit = LoadMain()->GetSection("/Config/InspectionUnit");
    // The x inside Inner and the CDATA section are left out: one and two are joined without a
    // separator.
    EXPECT_EQ(unit->GetStringValue("Mixed"), "onetwo");
    EXPECT_EQ(unit->GetStringValue("Empty"), "");
    EXPECT_EQ(unit->GetLastErrorText(), "");
    // GetStringValue gives an empty string for an empty element and for a missing one.
    // HasValueElement or the error text tells them apart.
    EXPECT_TRUE(unit->HasValueElement("Empty"));
    EXPECT_FALSE(unit->HasValueElement("Absent"));
    EXPECT_EQ(unit->GetStringValue("Absent"), "");
    EXPECT_EQ(unit->GetLastErrorText(),
              "XMLConfig ERROR - GetStringValue(), could not find value=Absent");
    EXPECT_EQ(unit->GetStringValue("Absent", false), "");
    EXPECT_EQ(unit->GetLastErrorText(), "");
    EXPECT_EQ(unit->GetConfigInfoString(), "Feature Not supported");
}

TEST_F(ConfigSectionTest, GetSectionsListsMatchesInDocumentOrder)
{
    ConfigSectionPtr root = LoadMain();
    ConfigSectionList items = root->GetSections("/Config/InspectionUnit/Item");
    ASSERT_EQ(items.size(), 2u);
    // GetName gives the text of the Name child, not the element's tag, which is Item for both.
    EXPECT_EQ(items[0]->GetName(), "a");
    EXPECT_EQ(items[1]->GetName(), "b");
    EXPECT_EQ(root->GetSections("/Config").size(), 1u);
    // A path without a match gives an empty list, also when an element in the middle of the path
    // is missing.
    EXPECT_TRUE(root->GetSections("InspectionUnit/Nothing").empty());
    EXPECT_TRUE(root->GetSections("/Config/Nothing/Item").empty());
}

TEST_F(ConfigSectionTest, ChangesAndSaveWriteTheWholeDocument)
{
    ConfigSectionPtr root = LoadMain();
    ConfigSectionPtr unit = root->GetSection("/Config/InspectionUnit");
    EXPECT_EQ(unit->SetValue("Target", "new"), 0); // found several levels down
    // SetValue changes existing elements and creates none; AddValue is the call that makes a new
    // one.
    EXPECT_EQ(unit->SetValue("Nowhere", "x"), -1);
    EXPECT_EQ(unit->AddValue("Bare", ""), 0);
    EXPECT_EQ(unit->SetValue("Bare", "filled"), 0); // element without a text child
    // A name with a blank is no XML element name, so it is refused before it gets into the
    // document.
    EXPECT_EQ(unit->AddValue("bad name", "x"), -1);
    EXPECT_EQ(unit->AddElement("NewSection"), 0);
    // The section just added is found at once, because the lookup works on the same document in
    // memory.
    EXPECT_EQ(unit->GetSection("NewSection")->AddValue("V", "3"), 0);

    ConfigSectionPtr deep = root->GetSection("/Config/InspectionUnit/Inspection/ImageProcessing");
    // Saving from a nested section writes the document from its root, with the changes made
    // through other sections of it.
    ASSERT_TRUE(deep->Save("c:\\cfg\\saved.xml"));
    const std::string text = TempDrives::ReadFile(Native("saved.xml"));
    EXPECT_EQ(text.rfind("<?xml", 0), 0u);
    EXPECT_NE(text.find("<Config>"), std::string::npos);

    ConfigSectionPtr saved = XMLConfig::Load("c:\\cfg\\saved.xml");
    EXPECT_EQ(saved->GetSection("/Config/InspectionUnit/Inspection/ImageProcessing/Deep/Deeper")
                  ->GetStringValue("Target"),
              "new");
    ConfigSectionPtr savedUnit = saved->GetSection("/Config/InspectionUnit");
    EXPECT_EQ(savedUnit->GetStringValue("Bare"), "filled");
    EXPECT_EQ(savedUnit->GetSection("NewSection")->GetIntValue("V", 0), 3);
    EXPECT_EQ(savedUnit->GetStringValue("Active"), "true");
}

TEST_F(ConfigSectionTest, AValueXmlCannotHoldIsNotSavedOverAGoodFile)
{
    ConfigSectionPtr root = LoadMain();
    ASSERT_TRUE(root->Save("c:\\cfg\\good.xml"));
    const std::string good = TempDrives::ReadFile(Native("good.xml"));
    ConfigSectionPtr unit = root->GetSection("/Config/InspectionUnit");
    for (const char* value : {"\x01", "form\x0c", "\x1b[1m"})
    {
        // XML 1.0 has no way to write these control characters. SetValue still accepts them, so
        // the refusal comes from Save, which has to happen before the existing file is touched.
        ASSERT_EQ(unit->SetValue("Target", value), 0);
        EXPECT_FALSE(root->Save("c:\\cfg\\good.xml")) << value;
        EXPECT_EQ(TempDrives::ReadFile(Native("good.xml")), good);
    }
    EXPECT_TRUE(XMLConfig::Load("c:\\cfg\\good.xml")->IsValid());
}

TEST_F(ConfigSectionTest, EachThreadSeesItsOwnLastError)
{
    // The successful GetSection leaves this thread's error text empty, which is what the check
    // after the join relies on.
    ConfigSectionPtr unit = LoadMain()->GetSection("/Config/InspectionUnit");
    std::string otherThreadError;
    std::thread other(
        [&]
        {
            unit->GetSection("Missing");
            otherThreadError = unit->GetLastErrorText();
        });
    // The join comes first because the other thread writes otherThreadError and uses unit by
    // reference.
    other.join();
    EXPECT_EQ(otherThreadError, "XMLConfig ERROR - GetSection(), could not find Section=Missing");
    EXPECT_EQ(unit->GetLastErrorText(), "");

    // Readers on several threads at once see consistent values.
    std::vector<std::thread> readers;
    // The readers share one section and add up their mismatches here, so the result is checked
    // once, after the four threads have done 200 lookups apiece.
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back(
            [&]
            {
                for (int i = 0; i < 200; ++i)
                    if (unit->GetSection("Inspection")->GetIntValue("NumErrorsToDisplay", 0) != 120)
                        ++wrong;
            });
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
