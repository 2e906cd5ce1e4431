// The factory host's panel file through IInspect: read into the client's
// values, written back from them.

#include "engine/cominterfaces/inspect/CIInspect.h"
#include "engine/cominterfaces/inspect/EpcPanelFile.h"
#include "engine/program/startup/InterfaceServicesForEngine.h"
#include "platform/com/HResult.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"
#include "tools/roadworld/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{

namespace fs = std::filesystem;
using kyv::testing::TempDrives;

// Each field starts at a value that a load can be told from: an output still at "kept" or 7 was
// left alone by LoadEPCPanelsFromHost.
struct Outputs
{
    std::string panel = "kept";
    int checkSum = 7, circuits = 7, rows = 7, columns = 7, x = 7, y = 7;
};

class EpcPanelFile : public ::testing::Test
{
protected:
    static fs::path Native(const std::string& path) { return kyv::paths::ToNative(path); }
    static void Write(const std::string& path, const std::string& text)
    {
        TempDrives::WriteFile(Native(path), text);
    }
    static std::string Read(const std::string& path) { return TempDrives::ReadFile(Native(path)); }

    // Hands over fresh Outputs on each call, so nothing from an earlier load can pass for a
    // result. The call's return value is not looked at here; the tests judge a load by its outputs
    // alone.
    Outputs Load(const std::string& path)
    {
        Outputs out;
        inspect.LoadEPCPanelsFromHost(&out.panel, path, &out.checkSum, &out.circuits, &out.rows,
                                      &out.columns, &out.x, &out.y);
        return out;
    }

    // xmllint --xpath's answer for the file (trimmed), or "error".
    static std::string XPath(const std::string& path, const std::string& expression)
    {
        kyv::process::SpawnRequest request;
        request.program = "xmllint";
        request.arguments = {"--xpath", expression, Native(path).string()};
        request.output = kyv::process::Stream::Capture;
        request.errorOutput = kyv::process::Stream::Discard;
        const kyv::process::RunResult result = kyv::process::RunProgram(request);
        std::string text = result.output;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        // A query that runs but selects nothing, such as string() of an absent attribute, gives
        // the empty text, which the tests can tell from "error".
        return result.exitCode == 0 ? text : "error";
    }

    // Declared before the interface object, so the temporary drives exist before it is made and
    // outlast it.
    TempDrives drives;
    CIInspect inspect{nullptr, engine_interface_services()};
};

TEST_F(EpcPanelFile, ReadsTheStatusesAndTheLayout)
{
    // The attributes stand out of order on purpose, as they are looked up by name. The three S
    // values 1, 0 and 1 are joined in file order to "101". NO_ROWS is left out of a description
    // that is there, which gives -1 rather than the old value.
    Write("c:\\host\\panel.xml",
          R"(<PCB_DATA CHECKSUM="4711"><PCB_DESCRIPTION SC1_Y="20" SC1_X="10" NO_COLUMNS="3" )"
          R"(NO_SINGLE_CIRCUITS="3"><SC R="1" C="1" S="1"/><SC R="1" C="2" S="0"/>)"
          R"(<SC R="1" C="3" S="1"/></PCB_DESCRIPTION></PCB_DATA>)");
    const Outputs out = Load("c:\\host\\panel.xml");
    EXPECT_EQ(out.panel, "101");
    EXPECT_EQ(out.checkSum, 4711);
    EXPECT_EQ(out.circuits, 3);
    EXPECT_EQ(out.rows, -1) << "no NO_ROWS";
    EXPECT_EQ(out.columns, 3);
    EXPECT_EQ(out.x, 10);
    EXPECT_EQ(out.y, 20);

    // An SC without S adds the number -1 to the text, so "-1" and "2" join to "-12": the panel
    // text may hold more characters than there are circuits.
    Write("c:\\host\\nos.xml", R"(<X><SC R="1" C="1"/><SC S="2"/></X>)");
    const Outputs partial = Load("c:\\host\\nos.xml");
    EXPECT_EQ(partial.panel, "-12");
    EXPECT_EQ(partial.checkSum, 7) << "no PCB_DATA: the output stays";
    EXPECT_EQ(partial.rows, 7);

    // The first path is never written and the second lacks its end tag. Its CHECKSUM could be read
    // before the error shows, so the 7 proves that nothing is taken from a half-parsed file.
    for (const char* path : {"c:\\host\\none.xml", "c:\\host\\broken.xml"})
    {
        Write("c:\\host\\broken.xml", "<PCB_DATA CHECKSUM=\"1\">");
        const Outputs kept = Load(path);
        EXPECT_EQ(kept.panel, "kept") << path;
        EXPECT_EQ(kept.checkSum, 7) << path;
    }
}

TEST_F(EpcPanelFile, WritesOneScPerRowAndColumn)
{
    Write("c:\\host\\old.xml", "old");
    // Two rows by three columns need six statuses, but the text holds five, so the last SC is
    // written with nothing in S.
    inspect.UpdateEPCFile("c:\\host\\old.xml", "c:\\host\\new.xml", "10110", 99, 5, 2, 3, 11, 12);
    const std::string file = "c:\\host\\new.xml";
    EXPECT_EQ(XPath(file, "count(//SC)"), "6");
    // Row, column and status in the order written, row by row. The status comes from index (row -
    // 1) * 3 + (column - 1): row 2, column 2 is index 4 of "10110", a 0. Row 2, column 3 is index
    // 5, past the end.
    const char* expected[][3] = {{"1", "1", "1"}, {"1", "2", "0"}, {"1", "3", "1"},
                                 {"2", "1", "1"}, {"2", "2", "0"}, {"2", "3", ""}};
    for (int i = 0; i < 6; ++i)
    {
        // XPath counts positions from 1, the table from 0.
        const std::string sc = "/PCB_DATA/PCB_DESCRIPTION/SC[" + std::to_string(i + 1) + "]";
        EXPECT_EQ(XPath(file, "string(" + sc + "/@R)"), expected[i][0]) << i;
        EXPECT_EQ(XPath(file, "string(" + sc + "/@C)"), expected[i][1]) << i;
        EXPECT_EQ(XPath(file, "string(" + sc + "/@S)"), expected[i][2]) << i;
    }
    EXPECT_EQ(XPath(file, "string(/PCB_DATA/@CHECKSUM)"), "99");
    EXPECT_EQ(XPath(file, "string(/PCB_DATA/PCB_DESCRIPTION/@NO_SINGLE_CIRCUITS)"), "5");
    EXPECT_EQ(XPath(file, "string(/PCB_DATA/PCB_DESCRIPTION/@SC1_Y)"), "12");
    EXPECT_FALSE(fs::exists(Native("c:\\host\\old.xml"))) << "the original goes once written";

    // No rows by three columns is a valid layout: the description is written without an SC, and
    // the file's earlier six are gone.
    inspect.UpdateEPCFile("", file, "1", 1, 0, 0, 3, 0, 0);
    EXPECT_EQ(XPath(file, "count(/PCB_DATA/PCB_DESCRIPTION)"), "1");
    EXPECT_EQ(XPath(file, "count(//SC)"), "0");
}

TEST_F(EpcPanelFile, AFailedWriteOrABadLayoutKeepsTheOriginal)
{
    Write("c:\\host\\old.xml", "old");
    fs::create_directories(Native("c:\\locked"));
    // A folder without write permission takes no new file, which makes the write fail.
    fs::permissions(Native("c:\\locked"), fs::perms::owner_read | fs::perms::owner_exec);
    inspect.UpdateEPCFile("c:\\host\\old.xml", "c:\\locked\\new.xml", "1", 1, 1, 1, 1, 0, 0);
    // Given back before the checks, so the later steps and the clean-up can change the folder
    // again.
    fs::permissions(Native("c:\\locked"), fs::perms::owner_all);
    // Root is not bound by the permission bits, so the write may succeed there and the checks
    // would not hold.
    if (::geteuid() != 0)
    {
        EXPECT_FALSE(fs::exists(Native("c:\\locked\\new.xml")));
        EXPECT_EQ(Read("c:\\host\\old.xml"), "old");
    }
    Write("c:\\host\\old.xml", "old"); // root writes into the locked folder
    fs::remove(Native("c:\\locked\\new.xml"));
    // A folder that does not exist fails the write for root as well, so this check needs no
    // condition.
    inspect.UpdateEPCFile("c:\\host\\old.xml", "c:\\nofolder\\new.xml", "1", 1, 1, 1, 1, 0, 0);
    EXPECT_EQ(Read("c:\\host\\old.xml"), "old");
    // Each factor is bounded, not only their product: 2147483647 rows by 0
    // columns would loop for good.
    for (const auto& [rows, columns] :
         {std::pair{-1, 3}, std::pair{100000, 100000}, std::pair{2147483647, 0},
          std::pair{0, 2147483647}, std::pair{3, -1}})
    {
        // A refused layout touches neither file. 100000 by 100000 is 10000000000 cells, more than
        // a 32-bit int holds, so the product cannot be tested in plain int arithmetic.
        EXPECT_EQ(inspect.UpdateEPCFile("c:\\host\\old.xml", "c:\\host\\new.xml", "1", 1, 1, rows,
                                        columns, 0, 0),
                  E_INVALIDARG)
            << rows << " by " << columns;
        EXPECT_EQ(Read("c:\\host\\old.xml"), "old") << rows;
        EXPECT_FALSE(fs::exists(Native("c:\\host\\new.xml"))) << rows;
    }
    // The same path is replaced whole.
    Write("c:\\host\\same.xml", "<PCB_DATA CHECKSUM=\"1\"/>");
    // The two paths differ only in the case of the drive letter. They name one file, so removing
    // the original after the write would delete the new content.
    inspect.UpdateEPCFile("c:\\host\\same.xml", "C:\\host\\same.xml", "01", 2, 2, 1, 2, 0, 0);
    EXPECT_EQ(XPath("c:\\host\\same.xml", "string(/PCB_DATA/@CHECKSUM)"), "2");
    EXPECT_EQ(XPath("c:\\host\\same.xml", "string(//SC[2]/@S)"), "1");
}

TEST(EpcText, NumbersFromTextAndBack)
{
    const struct
    {
        // " -7x" shows that leading blanks and a sign are accepted and that reading stops at the
        // first other character. Text without a number gives the caller's fallback, here -1.
        const char* text;
        int number;
    } cases[] = {{"42", 42}, {" -7x", -7}, {"", -1}, {"abc", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(EpcTextToNumber(c.text, -1), c.number) << c.text;
    EXPECT_EQ(EpcNumberToText(-12), "-12");
}

} // namespace
