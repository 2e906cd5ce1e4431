// The older code's services and identity records: their setting fields are
// the older configuration's live values both ways, the frame's own
// operations are filled, the others stay empty until the engine program
// fills them.

#include "OlderCodeFolder.h"

#include "engine/frame/legacy/config/OlderCodeServices.h"
#include "engine/frame/legacy/startup/OlderStartup.h"

#include <cstring>

using OlderCodeRecords = kyv::testing::OlderCodeFolder;

// Every row is checked in both directions: a write through the record must show in the
// configuration, and a write to the configuration must show through the record. A record that held
// copies would fail one of them.
TEST_F(OlderCodeRecords, SettingsAreTheConfigurationsLiveValues)
{
    const OlderCodeServices& s = older_code_services();
    OlderConfigSettings& c = older_config();
    ErrorImageSettings& images = error_image_settings();
    // Pairs the pointer found in the record with the address of the live value it should point to.
    // The name serves the failure messages.
    struct Field
    {
        const char* name;
        int* field;
        int* value;
    };
    const Field fields[] = {
        {"1 I second", s.maximumSavedErrorImages, &images.maxSavedImages},
        {"13 goV second", s.multiVariateClassifier, &c.multiVariateClassifier[1]},
        {"14 B", s.barcodeReaderPresent, &c.barcodeReaderPresent},
        {"16 no", s.noImmediateActionOnFailure, &c.noImmediateActionOnFailure},
        {"17 D", s.dualFileProcessing, &c.dualFileProcessing},
        {"20 ac", s.failTableEnabled, &c.failTableEnabled},
        {"23 F", s.falseFailLevel, &c.falseFailLevel},
        {"24 Sw second", s.swSecond, &c.swSecond},
        {"25 y first", s.yFirst, &c.yFirst},
        {"26 sk second", s.skSecond, &c.skewValues[1]},
        {"27 Fo", s.uf, &c.uf},
        {"28 sk first", s.skFirst, &c.skewValues[0]},
        {"29 G", s.gemInstalled, &c.gemInstalled},
        {"32 NoFidFail", s.noFiducialFailForOperators, &c.noFiducialFailForOperators},
        {"33 I seventh", s.savedImageSeventh, &c.savedImageSeventh},
        {"35 I first", s.saveImagesOnFailureMode, &images.saveMode},
    };
    // Each row uses two numbers of its own, 101 and 102 for the first, 103 and 104 for the second.
    // A pointer aimed at another row's value therefore cannot pass by finding a number already
    // there.
    int next = 101;
    for (const Field& f : fields)
    {
        // This one has to stop the test, since the pointer is written through right after it.
        ASSERT_NE(f.field, nullptr) << f.name;
        *f.field = next;
        EXPECT_EQ(*f.value, next) << f.name;
        *f.value = next + 1;
        EXPECT_EQ(*f.field, next + 1) << f.name;
        next += 2;
    }
    // A configuration read reaches the record.
    ASSERT_EQ(parse_config_line("I 3 14 40000 0 1 0 7"), 'I');
    // The line's second number is the image limit, its first the save mode and its seventh the
    // last field: 14, 3 and 7.
    EXPECT_EQ(*s.maximumSavedErrorImages, 14);
    EXPECT_EQ(*s.saveImagesOnFailureMode, 3);
    EXPECT_EQ(*s.savedImageSeventh, 7);

    EXPECT_EQ(*s.maximumFailuresPerBoard, 30);
    *s.imageFolder = "img/other";
    EXPECT_EQ(images.imageFolder, "img/other");
    // The record holds the address of entry 0 itself, so the tables are shared and not copied.
    EXPECT_EQ(s.failureCounters, error_counter_entry(0));
    EXPECT_EQ(s.failCategories, error_category_entry(0));
}

// The operations are compared by address, and getMbSetting is also called through the record to
// show that it reads the live setting.
TEST_F(OlderCodeRecords, TheFramesOperationsAndTheIdentity)
{
    const OlderCodeServices& s = older_code_services();
    EXPECT_EQ(s.loadConfig, &load_config);
    EXPECT_EQ(s.getMbSetting, &get_mb_setting);
    EXPECT_EQ(s.writeAboutFile, &write_about_file);
    older_config().mbSetting = 6;
    EXPECT_EQ(s.getMbSetting(), 6);
    // Filled by the engine program only.
    EXPECT_EQ(s.crawlTest, nullptr);
    EXPECT_EQ(s.animateComponentImages, nullptr);

    const OlderCodeIdentity& id = older_code_identity();
    EXPECT_STREQ(id.versionText, "3.1.6.02.KRV");
    // userMode is a pointer in the record, while older_user_mode() returns the value, hence the
    // dereference.
    EXPECT_EQ(*id.userMode, older_user_mode());
    EXPECT_NE(id.enterPassThrough, nullptr);
    EXPECT_NE(id.checkAndLoad, nullptr);
}
