// OCR data, the type-name file and database update files.

#include "LegacyFixture.h"

#include "engine/board/legacy/library/DatabaseMaintenance.h"
#include "engine/board/legacy/library/TypeNameFile.h"
#include "engine/board/legacy/model/OcrData.h"

namespace
{

// The OCR switch and the loaded help texts live in the process and not in the fixture, so TearDown
// clears both before the base class removes the folder.
class DataFiles : public LegacyFixture
{
protected:
    void TearDown() override
    {
        set_ocr_switch(0);
        clear_help_text_count();
        LegacyFixture::TearDown();
    }
};

TEST_F(DataFiles, OcrLoadersDoNothingWithTheSwitchOff)
{
    // With the switch off both loaders return -2, which differs from a record count.
    set_ocr_switch(0);
    EXPECT_EQ(load_ocr_data(), -2);
    EXPECT_EQ(load_ocr_alternates(), -2);
}

TEST_F(DataFiles, OcrMainRecordsReplaceDuplicatesInPlace)
{
    set_ocr_switch(1);
    OcrRecord record;
    // A single dot in a text column stands for an empty text.
    ASSERT_TRUE(parse_ocr_record("1RawPrint PN-A    1 2 3 4 5 6 7 8 . . .", &record));
    EXPECT_EQ(record.kind, 1);
    EXPECT_STREQ(record.part_number, "PN-A");
    EXPECT_EQ(record.values[7], 8);
    EXPECT_STREQ(record.text[0], "");

    Write("data/ocr/ocr_data.txt", "!\n! OCR Database of main parts saved at now\n!\n"
                                   "1RawPrint PN-A 1 1 1 1 1 1 1 1 a b c\n"
                                   "2RawPrint PN-A 2 2 2 2 2 2 2 2 x . .\n"
                                   "1RawPrint PN-B 3 3 3 3 3 3 3 3 . . .\n");
    // Three counts the records read, not the slots filled, and the lines starting with ! are left
    // out. The second PN-A overwrites slot 0, its own slot 1 stays empty, and PN-B lands behind
    // that gap where the lookup no longer reaches it.
    EXPECT_EQ(load_ocr_data(), 3);
    EXPECT_EQ(ocr_main_table[0].kind, 2);
    EXPECT_STREQ(ocr_main_table[0].text[0], "x");
    EXPECT_EQ(ocr_main_table[1].part_number[0], '\0') << "the duplicate's slot stays empty";
    EXPECT_EQ(find_ocr_record("PN-B"), -1) << "the table ends at the empty slot";
}

TEST_F(DataFiles, OcrAlternatesNeedAMainRecordAndRoom)
{
    set_ocr_switch(1);
    Write("data/ocr/ocr_data.txt", "1RawPrint PN-A 1 1 1 1 1 1 1 1 . . .\n");
    ASSERT_EQ(load_ocr_data(), 1);
    std::string alternates = "1AltPrint PN-Z 1 1 1 1 1 1 1 1 . . .\n";
    // Of the 22 alternates for PN-A, numbers 0 to 20 fill the 21 places and the last is left out.
    // PN-Z has no main record and is dropped with a log line, so it does not count either.
    for (int i = 0; i < 22; ++i)
        alternates += "1AltPrint PN-A " + std::to_string(i) + " 0 0 0 0 0 0 0 . . .\n";
    Write("data/ocr/ocr_alter.txt", alternates);
    EXPECT_EQ(load_ocr_alternates(), 21);
    EXPECT_NE(log.find("OCR dropped record <PN-Z> when loading alternates"), std::string::npos);
    EXPECT_EQ(first_free_alternate(0), -1);
    EXPECT_EQ(ocr_alternate_table[20].values[0], 20);
}

TEST_F(DataFiles, TypeNameFileLabelsHelpAndFallbacks)
{
    // The texts stay loaded for the process until cleared: another test's
    // file must not stand in for this one's.
    clear_help_text_count();
    Write("data/typename.txt", "t *\n"
                               "f sax Search X\n"
                               "h search help one\n"
                               "h search help two\n"
                               "f say Search Y\n"
                               "t c\n"
                               "n Capacitors\n"
                               "f bsx Body X\n"
                               "t 9\n"
                               "f lsx lost label\n"
                               "e\n"
                               "f psx after the end\n");
    lighting_.application = 12; // no wave file, no post file
    std::string name;
    // The wave name comes back although that file was never written. The label lookups below still
    // answer from data/typename.txt.
    EXPECT_EQ(get_typename_file(&name, 1, 1), 3);
    EXPECT_EQ(name, "data/typename_wave.txt");

    std::string label;
    // The returned index tells which family supplied the text. No section exists for r, so it is
    // answered from c, while q ends at the general * section with index 0.
    EXPECT_EQ(get_type_field_name(type_field_index("bsx"), 'r', &label), type_family_index('c'));
    EXPECT_EQ(label, "Body X") << "resistors share the capacitor texts";
    EXPECT_EQ(get_type_field_name(type_field_index("sax"), 'q', &label), 0);
    EXPECT_EQ(label, "Search X");
    std::string help;
    EXPECT_EQ(get_type_field_help(type_field_index("sax"), 'c', &help), type_family_index('c'));
    EXPECT_EQ(help, "search help one\nsearch help two\n");
    EXPECT_EQ(get_type_display_name('c', &name), type_family_index('c'));
    EXPECT_EQ(name, "Capacitors");
    // The lsx label follows the unknown type 9, so it belongs to no family. The lookup then gives
    // a standard text instead of an empty string.
    EXPECT_EQ(get_type_field_help(type_field_index("lsx"), 'c', &help), type_family_index('c'));
    EXPECT_NE(help.find("No Help On this subject"), std::string::npos);
    EXPECT_NE(log.find("Help File Error: no type for 9"), std::string::npos);

    Write("data/typename.txt", "t *\nf sax other\n");
    // A result of 3 means that texts are already loaded and the new content was not read. After
    // the count is cleared the same call reads the file and returns 1.
    EXPECT_EQ(load_typename_file("data/typename.txt", 1), 3) << "loaded once until cleared";
    clear_help_text_count();
    EXPECT_EQ(load_typename_file("data/typename.txt", 1), 1);
}

TEST_F(DataFiles, UpdateFileAddsAndChangesTypesThenMovesToDoneBox)
{
    LoadLibrary(TypeText("r1") + TypeText("n0000"));
    Write("upd.dat", "DEVICE r1\nSEARCH 555 666\nDEVICE newtype\nBODY 7 8\nUSER PN-W\n");
    // The result 2 covers one changed and one added type. The update is also written through to
    // the library file, and the file it came from is moved to done_box, a folder that SetUp does
    // not create.
    EXPECT_EQ(load_database_update("upd.dat", 1), 2);
    EXPECT_EQ(Type("r1").params[0], 555);
    EXPECT_EQ(Type("newtype").params[5], 7);
    EXPECT_FALSE(Exists("upd.dat"));
    EXPECT_TRUE(Exists("done_box/upd.dat"));
    EXPECT_NE(Read("data/dizovid.dat").find("DEVICE    newtype\n"), std::string::npos);
}

TEST_F(DataFiles, SupplementaryDatabaseInsertsOnlyNewTypes)
{
    LoadLibrary(TypeText("r1") + TypeText("n0000"));
    Write("cad/extra.dat",
          "USER PN-1\nDEVICE r1\nSEARCH 9 9\n\nUSER PN-2\nDEVICE c7\nSEARCH 1 2\nBODY 3 4\n");
    // Unlike an update file, this one leaves known types alone: r1 keeps its SEARCH value 100 and
    // just c7 is counted. Each USER line stands before its DEVICE line, so PN-2 leads to c7.
    EXPECT_EQ(load_supplementary_database("cad/extra.dat"), 1);
    EXPECT_EQ(Type("r1").params[0], 100);
    EXPECT_EQ(Type("c7").params[5], 3);
    EXPECT_EQ(type_of_part_number("PN-2"), "c7");
    EXPECT_NE(Read("suppliment.txt").find("is already in the database"), std::string::npos);
    EXPECT_EQ(load_supplementary_database("cad/absent.dat"), -1);
}

} // namespace
