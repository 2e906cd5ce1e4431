// The interface-language file and the customer settings: their files and
// registry values as a site has them, broken ones included.

#include "GuiTest.h"

#include "gui/runtime/globals/Globals.h"
#include "gui/startup/config/CCustomerSettings.h"
#include "gui/startup/config/Configuration.h"
#include "gui/startup/general/CRegistry.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

using namespace gui;
using guitest::GuiTest;

namespace
{

// Gives each test its own installation under c:\zqx, with the GUI's global paths pointing there,
// and helpers that write files and registry values as a site would have them.
class Config : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        installRoot = QStringLiteral("c:\\zqx\\");
        dataFolder = QStringLiteral("c:\\zqx\\data\\");
        registryRoot = QStringLiteral("SOFTWARE\\Kyvora\\");
        std::filesystem::create_directories(OnDriveC("zqx/data"));
    }
    void TearDown() override
    {
        // The global settings object is dropped before the base fixture goes, so the next test
        // does not start with this one's settings.
        customerSettings.reset();
        GuiTest::TearDown();
    }
    void Write(const std::string& relative, const std::string& bytes)
    {
        // Binary mode keeps the bytes as given, so a case decides for itself between "\r\n", "\n"
        // and no line end. Truncating drops what an earlier case wrote.
        std::ofstream out(OnDriveC(relative), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string Read(const std::string& relative)
    {
        std::ifstream in(OnDriveC(relative), std::ios::binary);
        // A file that cannot be opened reads as an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void SetValue(const char* name, const QString& value)
    {
        // The key is created first because the value is set inside it. The assertion works here
        // since the helper returns void.
        sharedRegistry().CreateNewKey(HKEY_LOCAL_MACHINE, CCustomerSettings::Key());
        ASSERT_TRUE(sharedRegistry().SetKeyValue(HKEY_LOCAL_MACHINE, CCustomerSettings::Key(),
                                                 QString::fromLatin1(name), value, REG_SZ));
    }
    QString Value(const char* name)
    {
        // The fallback text tells a value that was never written from one that is empty.
        return sharedRegistry().QueryValue(HKEY_LOCAL_MACHINE, CCustomerSettings::Key(),
                                           QString::fromLatin1(name), QStringLiteral("missing"));
    }
    // The file switched on at data\CustomerSettings.xml with this content.
    void UseSettingsFile(const std::string& xml)
    {
        Write("zqx/data/CustomerSettings.xml", xml);
        SetValue("On_Off", QStringLiteral("1"));
        SetValue("Path", QStringLiteral("c:\\zqx\\data\\CustomerSettings.xml"));
    }
};

// Makes a folder refuse every change (new files, renames) while it lives.
class FrozenFolder
{
public:
    // Tries the immutable flag first, because plain permission bits do not stop root. Where the
    // flag cannot be set, for lack of privilege or support in the file system, the folder is made
    // read-only instead.
    explicit FrozenFolder(const std::filesystem::path& folder) : folder_(folder)
    {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0)
        {
            // The flag is added to those just read, so the folder's other attributes stay as they
            // were.
            flags |= FS_IMMUTABLE_FL;
            immutable_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!immutable_)
            ::chmod(folder.c_str(), 0555);
    }
    ~FrozenFolder()
    {
        if (immutable_)
        {
            int flags = 0;
            ::ioctl(fd_, FS_IOC_GETFLAGS, &flags);
            // The flag has to go before the chmod below, as an immutable folder refuses a change
            // of mode too. Without this step the test's folder could not be deleted afterwards.
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        ::chmod(folder_.c_str(), 0755);
        if (fd_ >= 0)
            ::close(fd_);
    }
    // False when this user may change the folder all the same.
    bool Holds() const
    {
        // Tries a real file creation instead of trusting the flag or the mode, and removes the
        // file again if the attempt succeeds.
        const auto probe = folder_ / "probe";
        const int fd = ::open(probe.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    std::filesystem::path folder_;
    int fd_ = -1;
    bool immutable_ = false;
};

TEST_F(Config, InterfaceLanguageFromTheFile)
{
    struct Case
    {
        const char* name;
        const char* content; // nullptr: no file
        int offset;
    };
    // French stands for 10000, Japanese for 2000 and English for 0, and the last valid line
    // decides. In the Klingon case Francais gives 10000, and neither the unknown name nor the bare
    // "Language" changes it.
    const Case cases[] = {
        {"no file", nullptr, 0},
        {"French", "Language Francais", 10000},
        {"the last line wins", "Language Francais\r\nLanguage English", 0},
        {"leading blanks, a tab, a third word", "   Language\tFrancais extra\r\n", 10000},
        {"lower case is ignored", "language francais", 0},
        {"Japanese", "Language Japanese", 2000},
        {"0 is English", "Language Francais\nLanguage 0", 0},
        {"an unknown name changes nothing", "Language Francais\nLanguage Klingon\nLanguage", 10000},
        {"other lines are ignored", "Colour Blue\nLanguage Francais\n\n", 10000},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(OnDriveC("zqx/data/Interface.txt"));
        if (c.content)
            Write("zqx/data/Interface.txt", c.content);
        // No case expects 12345, so a reader that leaves the offset untouched fails, even when
        // there is no file and the result should be 0.
        languageOffset = 12345;
        Configuration::ReadInterfaceConfiguration();
        EXPECT_EQ(languageOffset, c.offset) << c.name;
    }
}

TEST_F(Config, InterfaceLanguageIsWrittenWithoutLineEndAndSurvivesARestart)
{
    for (const auto& [offset, line] :
         {std::pair{10000, "Language Francais"}, std::pair{2000, "Language Japanese"},
          std::pair{0, "Language English"}})
    {
        languageOffset = offset;
        Configuration::SaveInterfaceConfiguration();
        EXPECT_EQ(Read("zqx/data/Interface.txt"), line);
        // Overwrites the offset so that the value checked next can only have come from the file.
        languageOffset = -1;
        Configuration::ReadInterfaceConfiguration();
        EXPECT_EQ(languageOffset, offset);
    }
    languageOffset = 777; // no language: the file is written empty
    Configuration::SaveInterfaceConfiguration();
    EXPECT_EQ(Read("zqx/data/Interface.txt"), "");
}

TEST_F(Config, AnInterruptedSaveLeavesTheOldFile)
{
    Write("zqx/data/Interface.txt", "Language Francais");
    // Offset 0 would be saved as "Language English", so a save that got through would show in the
    // file.
    languageOffset = 0;
    {
        // The folder refuses new files and renames, but a write into the existing file would still
        // succeed. The old text therefore survives only if the save does not write over it in
        // place. Leaving the block, also by the skip, thaws the folder.
        FrozenFolder frozen(OnDriveC("zqx/data"));
        if (!frozen.Holds())
            GTEST_SKIP() << "this user may change any folder";
        Configuration::SaveInterfaceConfiguration();
    }
    EXPECT_EQ(Read("zqx/data/Interface.txt"), "Language Francais");
}

TEST_F(Config, FirstRunWritesTheDefaultsSwitchedOff)
{
    customerSettings = std::make_unique<CCustomerSettings>();
    EXPECT_EQ(Value("On_Off"), QStringLiteral("0"));
    EXPECT_EQ(Value("Path"), QStringLiteral("c:\\zqx\\data\\CustomerSettings.xml"));
    // The defaults have the switch at "0", so no connection is made although a path is already
    // set.
    EXPECT_FALSE(customerSettings->MakeConnection());
    EXPECT_EQ(customerSettings->m_iOn_Off, 0);
    // A second creation leaves a site's values alone.
    SetValue("Path", QStringLiteral("d:\\site.xml"));
    CCustomerSettings again;
    EXPECT_EQ(Value("Path"), QStringLiteral("d:\\site.xml"));
}

TEST_F(Config, CustomerSettingsInDocumentOrder)
{
    // Fields are found by position, not by name: the second child is the state and the third the
    // id, while a fourth is ignored. Depth does not matter, but the tag's case does, so the
    // lower-case setting is left out and three remain.
    UseSettingsFile("<Root><Group><SETTING><Name>a</Name><On>FALSE</On><Id>12</Id></SETTING>"
                    "<Deeper><SETTING><N/><On>false</On><Id> -7 </Id><More>x</More></SETTING>"
                    "</Deeper></Group><SETTING><N>c</N><On>TRUE</On><Id>32767</Id></SETTING>"
                    "<setting><N/><On>FALSE</On><Id>1</Id></setting></Root>");
    CCustomerSettings settings;
    ASSERT_TRUE(settings.MakeConnection());
    settings.GetSettings();
    ASSERT_EQ(settings.m_iNumSettings, 3);
    EXPECT_FALSE(settings.m_bWrongPath);
    EXPECT_EQ(settings.Enabled(0), QStringLiteral("FALSE"));
    EXPECT_EQ(settings.ID(0), 12);
    EXPECT_EQ(settings.Enabled(1), QStringLiteral("false")); // not "off" for the callers
    // The blanks around -7 are dropped. The next id, 32767, is the largest that fits in signed 16
    // bits.
    EXPECT_EQ(settings.ID(1), -7);
    EXPECT_EQ(settings.ID(2), 32767);
    // With three settings the valid indexes are 0 to 2. Outside them the answers are an empty text
    // and 0, not an error.
    EXPECT_EQ(settings.Enabled(3), QString());
    EXPECT_EQ(settings.ID(-1), 0);

    // Switched off after a load: False, the old count stays.
    SetValue("On_Off", QStringLiteral("0"));
    EXPECT_FALSE(settings.MakeConnection());
    EXPECT_EQ(settings.m_iNumSettings, 3);
}

TEST_F(Config, BrokenCustomerSettingsApplyNothing)
{
    struct Case
    {
        const char* name;
        const char* onOff;
        const char* xml;
        bool wrongPath;
    };
    // Both 70000 and 40000 lie above 32767, the signed 16-bit limit. The last case has no file,
    // and it alone expects m_bWrongPath.
    const Case cases[] = {
        {"On_Off not a number", "yes", "<R><SETTING><a/><b>FALSE</b><c>1</c></SETTING></R>", false},
        {"On_Off beyond 16 bits", "70000", "<R><SETTING><a/><b>FALSE</b><c>1</c></SETTING></R>",
         false},
        {"not XML", "1", "<R><SETTING>", false},
        {"a SETTING with two children", "1", "<R><SETTING><a/><b>FALSE</b></SETTING></R>", false},
        {"an id that is no number", "1", "<R><SETTING><a/><b>FALSE</b><c>one</c></SETTING></R>",
         false},
        {"an id beyond 16 bits", "1", "<R><SETTING><a/><b>FALSE</b><c>40000</c></SETTING></R>",
         false},
        {"no file", "1", nullptr, true},
    };
    for (const Case& c : cases)
    {
        std::filesystem::remove(OnDriveC("zqx/data/CustomerSettings.xml"));
        // A good load first: a broken file must not leave its settings behind.
        UseSettingsFile("<R><SETTING><a/><b>FALSE</b><c>5</c></SETTING></R>");
        CCustomerSettings settings;
        // The good load has to succeed first, otherwise the failure checked below would prove
        // nothing about the broken input.
        ASSERT_TRUE(settings.MakeConnection()) << c.name;
        if (c.xml)
            Write("zqx/data/CustomerSettings.xml", c.xml);
        else
            std::filesystem::remove(OnDriveC("zqx/data/CustomerSettings.xml"));
        SetValue("On_Off", QString::fromLatin1(c.onOff));
        EXPECT_FALSE(settings.MakeConnection()) << c.name;
        EXPECT_EQ(settings.m_bWrongPath, c.wrongPath) << c.name;
        // The count is checked where the switch is on and the file is there but unusable: a bad
        // file has to leave no settings at all.
        if (!c.wrongPath && QByteArray(c.onOff) == "1")
        {
            EXPECT_EQ(settings.m_iNumSettings, 0) << c.name;
        }
        if (QByteArray(c.onOff) != "1")
        {
            // An unreadable or oversized switch value counts as off, so "yes" and "70000" both end
            // as 0.
            EXPECT_EQ(settings.m_iOn_Off, 0) << c.name;
        }
    }
}

} // namespace
