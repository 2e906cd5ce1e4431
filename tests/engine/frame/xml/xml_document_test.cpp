/*
 * Checks reading, building and writing XML through the engine's Xerces-based helpers. The file
 * tests build a document or raw text, write it below a temporary drive folder, parse it again and
 * compare bytes or node contents. They also fix the written layout, the difference between an
 * unreadable and a malformed file, and the refusal of entity declarations. The remaining tests
 * work in memory on result documents, compact output and the conversion between narrow text and
 * UTF-16.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/frame/xml/XmlDocument.h"
#include "support/installation/TempDrives.h"

namespace fs = std::filesystem;
using namespace xercesc;

namespace
{

// Each test gets its own drive folder; c:\ maps below it.
class XmlFileTest : public ::testing::Test
{
protected:
    // Only data is created, so a test that needs a missing folder can name another one.
    void SetUp() override { fs::create_directories(Native("data")); }

    fs::path Native(const std::string& relative) const { return m_drives.DriveC() / relative; }

    static std::string Read(const fs::path& path)
    {
        // Binary mode keeps the carriage returns and line feeds as they are on disk, which the
        // byte comparisons depend on.
        std::ifstream stream(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(stream)),
                           std::istreambuf_iterator<char>());
    }
    static void Write(const fs::path& path, const std::string& text)
    {
        std::ofstream stream(path, std::ios::binary);
        stream << text;
    }

    kyv::testing::TempDrives m_drives;
};

// A missing node gives a visible marker, so a failed lookup shows up as a text mismatch and cannot
// be confused with an empty element.
std::string TextOf(const DOMNode* node)
{
    return node == nullptr ? std::string("<null>") : DomStringToString(node->getTextContent());
}

// Accepts the text only when an outside well-formedness checker does too.
int CheckWellFormed(const fs::path& path)
{
    // The quotes keep blanks in the path from splitting the shell argument.
    const std::string quoted = "'" + path.string() + "'";
    // xmllint is used when the shell finds it, otherwise xmlstarlet. Zero means well formed; with
    // neither tool installed the status is not zero and the calling test fails.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0)
    {
        return std::system(("xmllint --noout " + quoted + " 2>/dev/null").c_str());
    }
    return std::system(("xmlstarlet val -q -w " + quoted).c_str());
}

// The given text goes into both an element and an attribute, because the two are escaped under
// different rules. The root is called Settings while the tests write with "Config", which shows
// that the name passed to the writer replaces the root's own.
XmlDocumentHandle SampleDocument(const std::string& awkward)
{
    XmlDocumentHandle document = CreateBareXmlDocument("Settings");
    DOMElement* root = document->getDocumentElement();
    root->setAttribute(u"Version", u"2");
    DOMElement* camera = CreateTextElement(document, root, "Camera", "");
    CreateTextElement(document, camera, "Width", "2048");
    CreateTextElement(document, camera, "Label", awkward);
    DOMElement* lamp = AppendXmlElement(document, "Lamp", {"Name", "Note"}, {"ring 1", awkward});
    CreateTextElement(document, lamp, "Level", "55");
    lamp->appendChild(document->createComment(u" checked by hand "));
    AppendXmlElement(document, "Flag", {"On"}, {"1"});
    return document;
}

TEST_F(XmlFileTest, WrittenFileRoundTripsByteIdenticalAndKeepsMarkupCharacters)
{
    const std::string awkward = "a<b & \"c\" > d";
    ASSERT_TRUE(WriteXmlFile(SampleDocument(awkward), "c:\\data\\first.xml", "Config"));
    const std::string first = Read(Native("data/first.xml"));
    EXPECT_EQ(CheckWellFormed(Native("data/first.xml")), 0) << first;

    XmlDocumentHandle parsed;
    ASSERT_TRUE(ParseXmlFile("c:\\data\\first.xml", parsed));
    ASSERT_TRUE(parsed);
    const DOMNode* camera = FindChildElement(parsed->getDocumentElement(), "Camera");
    EXPECT_EQ(TextOf(FindChildElement(camera, "Label")), awkward);
    XmlAttributeMap attributes;
    GetXmlAttributes(FindChildElement(parsed->getDocumentElement(), "Lamp"), attributes);
    EXPECT_EQ(attributes["Note"], awkward);
    EXPECT_EQ(attributes["Name"], "ring 1");

    // Writing the parsed document again must give the same bytes, so neither the escaping nor the
    // layout may add anything on a second pass.
    ASSERT_TRUE(WriteXmlFile(parsed, "c:\\data\\second.xml", "Config"));
    EXPECT_EQ(Read(Native("data/second.xml")), first);
}

TEST_F(XmlFileTest, LayoutIsOneElementPerLineIndentedByTabs)
{
    // Two places depart from one element per line: the comment stays behind Level on its line, and
    // the childless Flag follows the closing Lamp tag directly.
    const std::string expected = "<?xml version=\"1.0\" ?>\r\n"
                                 "<Config Version=\"2\">\r\n"
                                 "\t<Camera>\r\n"
                                 "\t\t<Width>2048</Width>\r\n"
                                 "\t\t<Label>x</Label>\r\n"
                                 "\t</Camera>\r\n"
                                 "\t<Lamp Name=\"ring 1\" Note=\"x\">\r\n"
                                 "\t\t<Level>55</Level> <!-- checked by hand -->\r\n"
                                 "\t</Lamp><Flag On=\"1\"/>\r\n"
                                 "</Config>";
    EXPECT_EQ(XmlFileText(SampleDocument("x"), "Config"), expected);
}

TEST_F(XmlFileTest, ExistingIndentedFileRewritesWithoutGrowing)
{
    // As an older release wrote it: LF line ends, first child on the root's line.
    Write(Native("data/old.xml"),
          "<?xml version=\"1.0\" ?>\n<Config>\t<A>\n\t\t<B>1</B>\n\t\t<C>two</C>\n\t</A>\n"
          "\t<D>\n\t\t<E>\n\t\t\t<F>3</F>\n\t\t</E>\n\t</D>\n</Config>");
    XmlDocumentHandle document;
    ASSERT_TRUE(ParseXmlFile("c:\\data\\old.xml", document));
    ASSERT_TRUE(document);
    // The first rewrite normalises the file: line ends become CRLF and A moves from the root's
    // line to its own. After that the text must not change.
    const std::string once = XmlFileText(document, "Config");
    EXPECT_EQ(once, "<?xml version=\"1.0\" "
                    "?>\r\n<Config>\r\n\t<A>\r\n\t\t<B>1</B>\r\n\t\t<C>two</C>\r\n\t</A>\r\n"
                    "\t<D>\r\n\t\t<E>\r\n\t\t\t<F>3</F>\r\n\t\t</E>\r\n\t</D>\r\n</Config>");
    // The old indentation is parsed as whitespace text nodes. If the writer put these out as well
    // as its own indentation, the file would get longer with each of the three rounds.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(WriteXmlFile(document, "c:\\data\\old.xml", "Config"));
        ASSERT_TRUE(ParseXmlFile("c:\\data\\old.xml", document));
        ASSERT_TRUE(document);
    }
    EXPECT_EQ(Read(Native("data/old.xml")), once);
}

TEST_F(XmlFileTest, EdgeLayouts)
{
    // An empty root is still written as an opening and a closing tag on separate lines, never in
    // the short form.
    XmlDocumentHandle empty = CreateBareXmlDocument("Report");
    empty->getDocumentElement()->setAttribute(u"Id", u"7");
    EXPECT_EQ(XmlFileText(empty, "Config"),
              "<?xml version=\"1.0\" ?>\r\n<Config Id=\"7\">\r\n</Config>");

    XmlDocumentHandle document = CreateBareXmlDocument("Config");
    DOMElement* group = CreateTextElement(document, document->getDocumentElement(), "Group", "");
    DOMElement* emptyText = CreateTextElement(document, group, "EmptyText", "");
    // An attached text node, even an empty one, gives a separate opening and closing tag.
    // CreateTextElement with an empty string adds no text node, so NoText comes out in the short
    // form.
    emptyText->appendChild(document->createTextNode(u""));
    CreateTextElement(document, group, "NoText", "");
    // Text that begins with a tab or a line feed is treated as layout: neither word reaches the
    // output, and the closing tag moves to its own line.
    CreateTextElement(document, group, "Tabbed", "\tindented");
    CreateTextElement(document, group, "Fed", "\nfed");
    EXPECT_EQ(XmlFileText(document, "Config"),
              "<?xml version=\"1.0\" ?>\r\n<Config>\r\n\t<Group>\r\n"
              "\t\t<EmptyText></EmptyText>\r\n\t\t<NoText/>\r\n"
              "\t\t<Tabbed>\r\n\t\t</Tabbed>\r\n\t\t<Fed>\r\n\t\t</Fed>\r\n"
              "\t</Group>\r\n</Config>");
}

TEST_F(XmlFileTest, DeepElementsAreAllWritten)
{
    XmlDocumentHandle document = CreateBareXmlDocument("Config");
    DOMNode* parent = document->getDocumentElement();
    // Each new element becomes the parent of the next, L0 to L11, so Leaf ends up thirteen levels
    // below the root. The loop after parsing walks down the same names.
    for (int level = 0; level < 12; ++level)
    {
        parent = CreateTextElement(document, parent, "L" + std::to_string(level), "");
    }
    CreateTextElement(document, parent, "Leaf", "deep");
    ASSERT_TRUE(WriteXmlFile(document, "c:\\data\\deep.xml", "Config"));
    XmlDocumentHandle parsed;
    ASSERT_TRUE(ParseXmlFile("c:\\data\\deep.xml", parsed));
    ASSERT_TRUE(parsed);
    const DOMNode* node = parsed->getDocumentElement();
    for (int level = 0; level < 12 && node != nullptr; ++level)
    {
        node = FindChildElement(node, "L" + std::to_string(level));
    }
    EXPECT_EQ(TextOf(FindChildElement(node, "Leaf")), "deep");
}

TEST_F(XmlFileTest, ParseResults)
{
    // The handle starts filled so that the outcomes can be told apart. A missing file gives false
    // and keeps the old document; a malformed one gives true and empties the handle. A caller has
    // to check both the result and the handle.
    XmlDocumentHandle document = CreateBareXmlDocument("Keep");
    EXPECT_FALSE(ParseXmlFile("c:\\data\\missing.xml", document));
    EXPECT_TRUE(document); // untouched

    Write(Native("data/broken.xml"), "<Config><A></Config>");
    EXPECT_TRUE(ParseXmlFile("c:\\data\\broken.xml", document));
    EXPECT_FALSE(document);

    // A path with another case than the file on disk is found, as on Windows.
    Write(Native("data/Mixed.xml"), "<Config><A>1</A></Config>");
    EXPECT_TRUE(ParseXmlFile("C:\\DATA\\mixed.XML", document));
    ASSERT_TRUE(document);
    EXPECT_EQ(TextOf(FindChildElement(document->getDocumentElement(), "A")), "1");
    EXPECT_EQ(FindChildElement(document->getDocumentElement(), "Z"), nullptr);
    // The starting node here is the text inside A, which has no children, so the search ends with
    // null.
    EXPECT_EQ(FindChildElement(
                  FindChildElement(document->getDocumentElement(), "A")->getFirstChild(), "A"),
              nullptr);
}

TEST_F(XmlFileTest, OutsideEntitiesAreNeverFetched)
{
    Write(Native("data/secret.txt"), "SECRET");
    const std::string text =
        "<?xml version=\"1.0\"?><!DOCTYPE Config [<!ENTITY x SYSTEM \"file://" +
        Native("data/secret.txt").string() + "\">]><Config><A>&x;</A></Config>";
    XmlDocumentHandle document = ParseXmlText(text);
    // Both refusing the text and parsing it without the file's content are accepted; the content
    // must not appear.
    if (document)
    {
        EXPECT_EQ(TextOf(document->getDocumentElement()).find("SECRET"), std::string::npos);
    }
}

TEST_F(XmlFileTest, EntityDeclarationsAreRefusedBeforeAnyExpansion)
{
    // Ten levels of ten references each: 10^10 expansions of a 632-byte file.
    std::string declarations = "<!ENTITY e0 \"lol\">";
    // Every level names the one below it ten times, so e1 stands for 10 copies of e0 and e2 for
    // 100.
    for (int level = 1; level <= 10; ++level)
    {
        std::string value;
        for (int k = 0; k < 10; ++k)
            value += "&e" + std::to_string(level - 1) + ";";
        declarations += "<!ENTITY e" + std::to_string(level) + " \"" + value + "\">";
    }
    const std::string cases[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE Config [" + declarations + "]><Config>&e10;</Config>",
        // Declared, never referenced; and a parameter entity.
        "<!DOCTYPE Config [<!ENTITY a \"b\">]><Config>1</Config>",
        "<!DOCTYPE Config [<!ENTITY % p \"\">]><Config>1</Config>",
    };
    // Each text goes through both entry points. ParseXmlText returns an empty handle, while
    // ParseXmlFile returns true with an empty handle, as it does for a malformed file.
    for (const std::string& text : cases)
    {
        EXPECT_FALSE(ParseXmlText(text)) << text;
        Write(Native("data/entities.xml"), text);
        XmlDocumentHandle document;
        EXPECT_TRUE(ParseXmlFile("c:\\data\\entities.xml", document));
        EXPECT_FALSE(document);
    }
    // A document type without entities, character references and the
    // predefined entities still read.
    XmlDocumentHandle plain =
        ParseXmlText("<!DOCTYPE Config [<!ELEMENT Config ANY>]><Config>&lt;&#65;</Config>");
    ASSERT_TRUE(plain);
    // The predefined entity gives the less-than sign and character reference 65 gives the letter
    // A.
    EXPECT_EQ(TextOf(plain->getDocumentElement()), "<A");
}

TEST_F(XmlFileTest, ValuesXmlCannotHoldLeaveTheGoodFileAsItWas)
{
    ASSERT_TRUE(WriteXmlFile(SampleDocument("good"), "c:\\data\\settings.xml", "Config"));
    const std::string good = Read(Native("data/settings.xml"));
    // XML 1.0 allows no characters below 0x20 except tab, line feed and carriage return, not even
    // as references. The write must fail before the existing file is altered, so its bytes are
    // compared after each attempt.
    for (const char* value : {"a\x01", "page\x0c", "\x1b[2J", "nul\x1f"})
    {
        EXPECT_FALSE(WriteXmlFile(SampleDocument(value), "c:\\data\\settings.xml", "Config"))
            << value;
        EXPECT_EQ(Read(Native("data/settings.xml")), good);
    }
    // Tabs, line ends and carriage returns are written, and read back.
    ASSERT_TRUE(WriteXmlFile(SampleDocument("a\tb\r\nc"), "c:\\data\\settings.xml", "Config"));
    XmlDocumentHandle document;
    ASSERT_TRUE(ParseXmlFile("c:\\data\\settings.xml", document));
    ASSERT_TRUE(document);
    // The result is the offset of the first character that cannot be stored, or npos. 0x7f is
    // allowed, and in the second text the offending byte follows two letters, hence 2.
    EXPECT_EQ(FindCharacterXmlCannotHold("a\tb\r\nc\x7f"), std::string::npos);
    EXPECT_EQ(FindCharacterXmlCannotHold("ab\x02"), 2u);
}

TEST_F(XmlFileTest, UnwritableFileChangesNothing)
{
    // The writer does not create missing folders, unlike CopyFileTo.
    EXPECT_FALSE(WriteXmlFile(SampleDocument("x"), "c:\\nofolder\\x.xml", "Config"));
    EXPECT_FALSE(fs::exists(Native("nofolder")));
}

TEST(XmlDocument, ResultsHeaderAndCount)
{
    // Unlike CreateBareXmlDocument, this puts a Header element first under the root. Date and time
    // are checked by shape only, ten characters with a slash after the year and eight characters,
    // since they depend on the current time.
    XmlDocumentHandle document = CreateXmlDocument("Report");
    ASSERT_TRUE(document);
    const DOMNode* header = document->getDocumentElement()->getFirstChild();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(DomStringToString(header->getNodeName()), "Header");
    const std::string date = TextOf(FindChildElement(header, "Date"));
    EXPECT_EQ(date.size(), 10u);
    EXPECT_EQ(date[4], '/');
    EXPECT_EQ(TextOf(FindChildElement(header, "Time")).size(), 8u);
    EXPECT_FALSE(TextOf(FindChildElement(header, "SoftwareVersion")).empty());
    EXPECT_EQ(TextOf(FindChildElement(header, "MachineType")), "RW");

    DOMElement* board = AppendXmlElement(document, "Board", {}, {});
    CreateTextElement(document, board, "ResultsCount", "");
    // Each call appends a text node to ResultsCount, so 12 and then 3 leave two nodes that read
    // together as 123.
    SetResultsCount(document, 12);
    SetResultsCount(document, 3);
    const DOMNode* count = FindChildElement(board, "ResultsCount");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getChildNodes()->getLength(), 2u);
    EXPECT_EQ(TextOf(count), "123");
}

TEST(XmlDocument, CompactForm)
{
    XmlDocumentHandle document = CreateBareXmlDocument("Event");
    DOMElement* root = document->getDocumentElement();
    // Names and values are paired by position; the second name has no value and is left out.
    SetXmlAttributes(root, {"Id", "Ignored"}, {"4"});
    CreateTextElement(document, root, "Text", "a&b");
    root->appendChild(document->createComment(u"c"));
    root->appendChild(document->createCDATASection(u"<raw>"));
    CreateTextElement(document, root, "Empty", "");
    EXPECT_EQ(XmlNodeToString(root),
              "<Event Id=\"4\"><Text>a&amp;b</Text><!-- c --><![CDATA[<raw>]]><Empty/></Event>");

    std::ostringstream indented;
    // The indented form starts with a line break and leaves out the comment that the compact form
    // keeps. The CDATA section stays on the line of the element before it. The return value tells
    // the kind of node written.
    EXPECT_EQ(WriteXmlNodeText(indented, root, true, true, 0), XML_KIND_ELEMENT);
    EXPECT_EQ(indented.str(),
              "\r\n<Event Id=\"4\">\r\n\t<Text>a&amp;b</Text><![CDATA[<raw>]]>\r\n\t<Empty/>\r\n"
              "</Event>");
}

TEST(XmlDocument, NarrowTextConversion)
{
    // UTF-8 passes unchanged; an 8-bit Latin-1 text is taken as Latin-1.
    EXPECT_EQ(XmlStringToNarrow(NarrowToXmlString("caf\xc3\xa9 \xf0\x9f\x99\x82").c_str()),
              "caf\xc3\xa9 \xf0\x9f\x99\x82");
    EXPECT_EQ(XmlStringToNarrow(NarrowToXmlString("caf\xe9").c_str()), "caf\xc3\xa9");
    EXPECT_EQ(XmlStringToNarrow(NarrowToXmlString("\xe0\x80").c_str()), "\xc3\xa0\xc2\x80");
    EXPECT_EQ(DomStringToString(nullptr), "");
}

// The first and last code point of each UTF-8 length and of each surrogate
// range: UTF-8 comes back unchanged; a surrogate pair is one code point, a
// lone surrogate U+FFFD.
TEST(XmlDocument, TextConversionAtTheEncodingBoundaries)
{
    for (const char* utf8 : {"\x7f", "\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xef\xbf\xbf",
                             "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf"})
        EXPECT_EQ(XmlStringToNarrow(NarrowToXmlString(utf8).c_str()), utf8);
    // A pair adds ten bits from each half to 0x10000: d800 dc00 gives U+10000 and dbff dfff gives
    // U+10FFFF. d7ff and e000 lie just outside the surrogate range and are ordinary characters. In
    // the last case the halves come in the wrong order, so each one is replaced separately, and
    // the letter after them is kept.
    const struct
    {
        std::u16string text;
        const char* utf8;
    } cases[] = {
        {{0xd800, 0xdc00}, "\xf0\x90\x80\x80"},
        {{0xdbff, 0xdfff}, "\xf4\x8f\xbf\xbf"},
        {{0xd7ff, 0xe000}, "\xed\x9f\xbf\xee\x80\x80"},
        {{0xd800, u'a'},
         "\xef\xbf\xbd"
         "a"},
        {{0xdfff, 0xdbff, u'a'},
         "\xef\xbf\xbd\xef\xbf\xbd"
         "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlStringToNarrow(reinterpret_cast<const XMLCh*>(c.text.c_str())), c.utf8)
            << c.utf8;
}

} // namespace
