// The settings values of an XML file as tags and values: values and the
// members of sections in document order, the end pair, files that do not
// parse, and the loaded board's file under a root that holds a ".".

#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/settings/XmlValueLists.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using kyv::paste::GetXmlValues;
using Texts = std::vector<std::string>;

// Tests how an XML settings file is turned into two parallel lists, tags and values, closed by an
// empty pair. WriteFile puts a text at a drive-letter path, which ToNative maps to a real one, and
// returns the same path for GetXmlValues to read. The second test goes through the installation
// root and the loaded board's name instead, from which the reader builds the path itself.
std::string WriteFile(const std::string& file, const std::string& text)
{
    const std::filesystem::path native = kyv::paths::ToNative(file);
    std::filesystem::create_directories(native.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is complete on
    // disk before the caller reads it.
    std::ofstream(native, std::ios::binary) << text;
    return file;
}

} // namespace

TEST(XmlValueLists, ValuesAndSectionMembersInDocumentOrderThenTheEndPair)
{
    kyv::testing::TempDrives drives;
    struct Case
    {
        const char* name;
        std::string text;
        Texts tags;
        Texts values;
    };
    // A section gives its members but not its own name, so Plane appears in no list. Empty
    // elements are left out and attributes ignored. A text that is refused gives the end pair
    // alone, without the values that came before the error.
    const std::vector<Case> cases = {
        {"engine layout",
         "<?xml version=\"1.0\" ?>\r\n<Config>\r\n\t<Active>FALSE</Active>\r\n\t<Plane>\r\n"
         "\t\t<Offset>12</Offset>\r\n\t\t<Status>ok</Status>\r\n\t</Plane>\r\n"
         "\t<Empty></Empty>\r\n\t<Speed a=\"1\">3</Speed>\r\n</Config>\r\n",
         {"Active", "Offset", "Status", "Speed", ""},
         {"FALSE", "12", "ok", "3", ""}},
        {"one-line section keeps its first member",
         "<Config><Plane><Offset>12</Offset><Status>ok</Status></Plane><Last>1</Last></Config>",
         {"Offset", "Status", "Last", ""},
         {"12", "ok", "1", ""}},
        {"a section of one member",
         "<Config><Plane><Offset>4</Offset></Plane></Config>",
         {"Offset", ""},
         {"4", ""}},
        {"not well-formed", "<Config><Active>1</Config>", {""}, {""}},
        {"a DTD is refused",
         "<!DOCTYPE Config [<!ENTITY e \"x\">]><Config><Active>&e;</Active></Config>",
         {""},
         {""}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file. Opening it truncates it, so nothing of a longer
        // earlier text remains.
        const auto lists = GetXmlValues(WriteFile("c:\\settings\\values.xml", c.text));
        EXPECT_EQ(lists.tags, c.tags);
        EXPECT_EQ(lists.values, c.values);
    }
    // A missing file looks the same to the caller as one that does not parse.
    const auto missing = GetXmlValues("c:\\settings\\missing.xml");
    EXPECT_EQ(missing.tags, Texts{""});
    EXPECT_EQ(missing.values, Texts{""});
}

TEST(XmlValueLists, TheLoadedBoardsFileIsFoundUnderARootHoldingADot)
{
    kyv::testing::TempDrives drives;
    ASSERT_TRUE(SetInstallationRoot("c:\\zq.x\\"));
    // The name is cut at its own dot, not at the first dot of the whole path, which is in the root
    // folder.
    EXPECT_EQ(kyv::paste::ProXmlPathFor("b board.vew"), "c:\\zq.x\\cad\\b board.pro.xml");
    EXPECT_EQ(kyv::paste::ProXmlPathFor("plain"), "c:\\zq.x\\cad\\plain.pro.xml");
    WriteFile("c:\\zq.x\\cad\\b board.pro.xml", "<Config><ScanSpeed>40</ScanSpeed></Config>");
    set_view_file_name("b board.vew");
    // Takes no path: the root and the view name set above decide which file is read.
    const auto lists = kyv::paste::ReadProXmlValues();
    EXPECT_EQ(lists.tags, (Texts{"ScanSpeed", ""}));
    EXPECT_EQ(lists.values, (Texts{"40", ""}));
    // The root is shared by the process, so it is set back for the tests that follow.
    ASSERT_TRUE(SetInstallationRoot("c:\\zqx\\"));
}
