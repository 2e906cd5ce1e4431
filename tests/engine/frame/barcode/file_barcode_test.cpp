// The file barcode reader: "BC,<barcode>" as the file's first word gives the
// barcode, anything else "BarCode" with an error line; the file is consumed.

#include "engine/frame/barcode/SubstituteBarcodes.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using kyv::testing::TempDrives;

namespace
{

// Each test gets its own temporary drives and a reader already logging and initialised. A test
// writes the barcode file, calls Read and compares the text and the log.
class FileBarcode : public ::testing::Test
{
protected:
    FileBarcode() : reader_("c:\\bc\\barcode.txt")
    {
        std::filesystem::create_directories(drives_.DriveC() / "bc");
        // The log is opened before Initialise because AMissingFileGivesTheNoBarcodeText expects
        // the line about initialising in it.
        EXPECT_TRUE(reader_.OpenLog("c:\\bc\\Barcode.log", 100000));
        std::string error;
        EXPECT_TRUE(reader_.Initialise(2, 9600, 0, 8, 0, "", error));
    }
    std::filesystem::path File() const { return drives_.DriveC() / "bc" / "barcode.txt"; }
    std::string Log() const
    {
        return TempDrives::ReadFile(drives_.DriveC() / "bc" / "Barcode.log");
    }
    std::string Read()
    {
        // The starting text differs from every expected result, so a reader that leaves the string
        // untouched fails the comparison. GetGoodBarcode returns true even for bad input, which
        // leaves "BarCode" as the caller's sign of failure.
        std::string barcode = "unset";
        EXPECT_TRUE(reader_.GetGoodBarcode(0, 0, barcode));
        return barcode;
    }

    // Declared before reader_, so the drives are set up first and outlast the reader.
    TempDrives drives_;
    CFileBarcode reader_;
};

struct Case
{
    const char* content;
    const char* barcode;
    const char* logLine;
};

TEST_F(FileBarcode, ReadsTheTextAfterTheMarkerAndDeletesTheFile)
{
    // Leading blanks are skipped and the word ends at the next blank, so "  BC,A-17 trailing
    // words" gives "A-17". The marker is case-sensitive and needs text after it; an empty file
    // gets a different error line from a malformed word.
    const Case cases[] = {
        {"BC,4711\n", "4711", "Good Barcode Enquire\t4711 [Info]"},
        {"BC,9", "9", "Good Barcode Enquire\t9 [Info]"},
        {"  BC,A-17 trailing words\r\n", "A-17", "Good Barcode Enquire\tA-17 [Info]"},
        {"BC,", "BarCode", "String - BC, -  is invalid, Correct Format is BC,<barcode> [Error]"},
        {"bc,4711", "BarCode",
         "String - bc,4711 -  is invalid, Correct Format is BC,<barcode> [Error]"},
        {"", "BarCode", "Failed Barcode Enquire\tBarCode\r\n [Error]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.content);
        TempDrives::WriteFile(File(), c.content);
        EXPECT_EQ(Read(), c.barcode);
        EXPECT_FALSE(std::filesystem::exists(File()));
        // The log stays open across the cases, but no case's line occurs in another's, so an
        // earlier entry cannot satisfy a later check.
        EXPECT_NE(Log().find(c.logLine), std::string::npos) << Log();
    }
}

TEST_F(FileBarcode, AWordLongerThanTheReaderTakesIsInvalid)
{
    // The limit counts the three characters of "BC,": kMaximumWord - 3 digits fill it exactly, and
    // kMaximumWord - 2 exceed it by one.
    TempDrives::WriteFile(File(), "BC," + std::string(CFileBarcode::kMaximumWord, '7'));
    EXPECT_EQ(Read(), "BarCode");
    TempDrives::WriteFile(File(), "BC," + std::string(CFileBarcode::kMaximumWord - 2, '7'));
    EXPECT_EQ(Read(), "BarCode") << "one character more than the reader takes";
    TempDrives::WriteFile(File(), "BC," + std::string(CFileBarcode::kMaximumWord - 3, '7'));
    EXPECT_EQ(Read(), std::string(CFileBarcode::kMaximumWord - 3, '7'));
}

TEST_F(FileBarcode, AMissingFileGivesTheNoBarcodeText)
{
    EXPECT_EQ(Read(), "BarCode");
    EXPECT_NE(Log().find("Could not open File - c:\\bc\\barcode.txt [Error]"), std::string::npos);
    EXPECT_NE(Log().find("Initialising File Based Barcodes - c:\\bc\\barcode.txt"),
              std::string::npos);
}

TEST(DummyBarcode, AnswersTheNoBarcodeTextAndKeepsNoLog)
{
    TempDrives drives;
    CDummyBarcode reader;
    EXPECT_TRUE(reader.OpenLog("c:\\bc\\Barcode.log", 100000));
    // OpenLog reports success yet creates neither a log object nor a file, so callers must allow
    // for a null Log().
    EXPECT_EQ(reader.Log(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(drives.DriveC() / "bc" / "Barcode.log"));
    std::string barcode;
    EXPECT_TRUE(reader.GetGoodBarcode(0, 0, barcode));
    EXPECT_EQ(barcode, "BarCode");
    std::string newer, older;
    EXPECT_FALSE(reader.GetLast2Barcodes(0, newer, older)); // no lines
}

} // namespace
