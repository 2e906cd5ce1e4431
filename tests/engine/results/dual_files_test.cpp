/*
 * Checks the list of board pairs from its files up to the global accessors the older code calls. A
 * test first writes the XML list, the older text file, both or neither to temporary drives, then
 * loads them through its own CDualFiles or through StartDualFiles, which sets up the one shared
 * object behind theDualFiles() and the accessors ending in IF. Results are checked both in memory
 * and in the files on disk, because loading and SetRecords may write the XML.
 */
#include "engine/results/dualfiles/DualFiles.h"
#include "engine/results/dualfiles/DualFilesText.h"
#include "platform/paths/Paths.h"
#include "platform/process/Spawn.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr const char* kXml = "c:\\zqx\\data\\DualFiles.xml";
constexpr const char* kText = "c:\\zqx\\data\\dual_files.txt";

class DualFiles : public ::testing::Test
{
protected:
    // The object made by StartDualFiles outlives a test body, so it is deleted here. Otherwise the
    // next test would start with this one's list. GoogleTest calls this before the fixture's
    // members are destroyed, so the drives still exist.
    void TearDown() override { DeleteDualFiles(); }

    static void Write(const char* path, const std::string& text)
    {
        kyv::testing::TempDrives::WriteFile(kyv::paths::ToNative(path), text);
    }
    static std::string Read(const char* path)
    {
        return kyv::testing::TempDrives::ReadFile(kyv::paths::ToNative(path));
    }
    static std::vector<DualFileRecord> Records(const CDualFiles& files)
    {
        std::vector<DualFileRecord> records;
        files.GetRecords(records);
        return records;
    }
    // Answers false also when xmllint cannot be started or does not finish, so a machine without
    // that program fails the tests that ask this.
    static bool XmllintAccepts(const char* path)
    {
        kyv::process::SpawnRequest request;
        request.program = "xmllint";
        request.arguments = {"--noout", kyv::paths::ToNative(path).string()};
        request.output = kyv::process::Stream::Discard;
        request.errorOutput = kyv::process::Stream::Discard;
        const kyv::process::RunResult result = kyv::process::RunProgram(request);
        return result.started && result.finished && result.exitCode == 0;
    }

    kyv::testing::TempDrives drives;
};

TEST_F(DualFiles, TheOlderTextFileIsUpgradedToOneRecord)
{
    Write(kText, "x 4 B1 B2 0\n");
    CDualFiles files(kXml, kText);
    ASSERT_TRUE(files.InitialiseDualFiles());
    const auto records = Records(files);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].firstFile, "B1");
    EXPECT_EQ(records[0].secondFile, "B2");
    EXPECT_EQ(records[0].triggerMode, 4);
    // The text file's count of 0 is raised to 1 during the upgrade, whereas a 0 read from the XML
    // stays 0 in its record.
    EXPECT_EQ(records[0].blockSkipCount, 1);
    EXPECT_TRUE(XmllintAccepts(kXml));
    const std::string xml = Read(kXml);
    EXPECT_NE(xml.find("<KyvDuals>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("Board1=\"B1\""), std::string::npos) << xml;
    // The text file stays.
    EXPECT_EQ(Read(kText), "x 4 B1 B2 0\n");
}

TEST_F(DualFiles, TheTextLineIsReadLikeTheOlderScan)
{
    // Fields are read in order, and reading stops at the first that is absent or does not fit.
    // "four" and the number too large for an int both leave mode 0 and the default names, although
    // valid names follow. Line breaks and tabs separate fields like blanks, and the count -5
    // becomes 1.
    const struct
    {
        const char* text;
        const char* first;
        const char* second;
        int mode;
        int count;
    } cases[] = {
        {"x 4", "xxx", "yyy", 4, 1},
        {"x 4 B1", "B1", "yyy", 4, 1},
        {"x 2 B1 B2 3 extra", "B1", "B2", 2, 3},
        {"x\n7\tL R\n-5", "L", "R", 7, 1},
        {"x four B1 B2 2", "xxx", "yyy", 0, 1},
        {"x 99999999999 B1 B2 2", "xxx", "yyy", 0, 1},
        {"", "xxx", "yyy", 0, 1},
    };
    for (const auto& c : cases)
    {
        const DualFileRecord record = ParseDualFilesText(c.text);
        EXPECT_EQ(record.firstFile, c.first) << c.text;
        EXPECT_EQ(record.secondFile, c.second) << c.text;
        EXPECT_EQ(record.triggerMode, c.mode) << c.text;
        EXPECT_EQ(record.blockSkipCount, c.count) << c.text;
    }
    // A name is cut to 79 characters, but the rest of its 200 is consumed too: the second name is
    // B and not the remaining letters.
    const DualFileRecord longName = ParseDualFilesText("x 1 " + std::string(200, 'a') + " B");
    EXPECT_EQ(longName.firstFile, std::string(79, 'a'));
    EXPECT_EQ(longName.secondFile, "B");
}

TEST_F(DualFiles, SelectionIgnoresCaseButThePartnerIsComparedExactly)
{
    // The two records differ in the case of their first board, and the second sits one level
    // deeper, inside another element. Both are found, in document order.
    Write(kXml, "<?xml version=\"1.0\"?><KyvDuals>"
                "<Record Board1=\"B1\" Board2=\"B2\" TriggerMode=\"3\" BlockSkipsCount=\"0\"/>"
                "<Other><Record Board1=\"b1\" Board2=\"C2\" TriggerMode=\"9\" "
                "BlockSkipsCount=\"5\"/></Other></KyvDuals>");
    ASSERT_TRUE(StartDualFiles("nothing"));
    EXPECT_EQ(GetCurrentTriggerModeIF(), 0);
    EXPECT_EQ(GetPartnerBoardIF("B1"), NoPartnerBoard());

    // The extension is dropped and case ignored, so b1.vew selects the first match, B1 with mode
    // 3, and not the later b1 with mode 9.
    SetCurrentBoardInfoIF("b1.vew");
    EXPECT_EQ(theDualFiles()->CurrentBoard1(), "B1");
    EXPECT_EQ(GetCurrentTriggerModeIF(), 3);
    // The record keeps 0; the older code sees at least 1.
    EXPECT_EQ(GetBlockSkipsCountIF(), 1);
    EXPECT_EQ(GetPartnerBoardIF("b1"), NoPartnerBoard());
    EXPECT_STREQ(GetPartnerBoardIF("B1"), "B2");
    EXPECT_STREQ(GetPartnerBoardIF("B2"), "B1");

    const auto records = Records(*theDualFiles());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].blockSkipCount, 5);
    EXPECT_EQ(records[0].blockSkipCount, 0);
}

TEST_F(DualFiles, WithoutTheListTheAccessorsAnswerTheirDefaults)
{
    EXPECT_FALSE(StartDualFiles("B1"));
    EXPECT_EQ(theDualFiles(), nullptr);
    SetCurrentBoardInfoIF("B1.vew");
    EXPECT_EQ(GetPartnerBoardIF("B1"), NoPartnerBoard());
    EXPECT_EQ(GetCurrentTriggerModeIF(), 0);
    EXPECT_EQ(GetBlockSkipsCountIF(), 1);
}

TEST_F(DualFiles, AnEmptyListIsSavedAndTurnsTheFeatureOffAtTheNextStart)
{
    Write(kText, "x 4 B1 B2 2");
    {
        CDualFiles files(kXml, kText);
        ASSERT_TRUE(files.InitialiseDualFiles());
        EXPECT_TRUE(files.SetRecords({{"P", "Q", 1, 2}, {"R", "S", 0, 1}}));
        // A second object reads the list from disk, which shows that SetRecords wrote it and did
        // not only change memory.
        CDualFiles again(kXml, kText);
        ASSERT_TRUE(again.InitialiseDualFiles());
        ASSERT_EQ(Records(again).size(), 2u);
        EXPECT_EQ(Records(again)[1].secondFile, "S");
        EXPECT_TRUE(files.SetRecords({}));
    }
    EXPECT_TRUE(XmllintAccepts(kXml));
    EXPECT_EQ(Read(kXml).find("<Record"), std::string::npos);
    // The text file still names B1 and B2, but an existing XML list takes precedence even when
    // empty, so the old pair does not come back.
    CDualFiles next(kXml, kText);
    EXPECT_FALSE(next.InitialiseDualFiles());
}

TEST_F(DualFiles, AListThatCannotBeSavedIsReportedAndLeavesTheFile)
{
    Write(kText, "x 4 B1 B2 2");
    CDualFiles files(kXml, kText);
    ASSERT_TRUE(files.InitialiseDualFiles());
    const std::string before = Read(kXml);
    // XML holds no character 1.
    EXPECT_FALSE(files.SetRecords({{"P\x01", "Q", 1, 2}}));
    EXPECT_EQ(Read(kXml), before);
}

TEST_F(DualFiles, AFileThatDoesNotParseIsLeftByteForByte)
{
    const std::string broken = "<KyvDuals><Record Board1=\"B1\"";
    Write(kXml, broken);
    // A usable text file lies beside the broken XML, yet it is neither used instead nor upgraded
    // over it.
    Write(kText, "x 4 B1 B2 0");
    EXPECT_FALSE(StartDualFiles("B1"));
    EXPECT_EQ(theDualFiles(), nullptr);
    EXPECT_EQ(Read(kXml), broken);
}

} // namespace
