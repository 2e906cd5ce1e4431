// The options object's log, graphics-mode, error-image and action-on-failure
// methods and the GUI's start-up methods, through the engine object.

#include "support/engine/InProcessEngine.h"

#include "engine/cominterfaces/links/PyramidSettingLink.h"
#include "engine/frame/config/OfflineStation.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/control/SystemState.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/frame/log/LogState.h"
#include "engine/frame/registry/RootPaths.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{

using kyv::com::Bstr;

// Reads a file below the installation's root. A missing file gives an empty text, so a search for
// something that must not be there also passes when the file does not exist.
std::string ReadRooted(const std::string& relative)
{
    std::ifstream file(kyv::paths::ToNative(MakeRootedPath(relative)), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class OptionsAndStartup : public ::testing::Test
{
protected:
    // The general log starts closed, so that the test's engine opens it in
    // its own installation.
    OptionsAndStartup()
    {
        // The body runs after engine_ is built, so the first call to set a log level in the test
        // is the one that opens the log.
        ResetGeneralLogForTesting();
        TheControl()->SystemState().SetState(kStateWaitingForBoard, 0);
    }
    // Runs while engine_ still exists, so the next test does not find a log that is open in this
    // one's installation.
    ~OptionsAndStartup() override { ResetGeneralLogForTesting(); }

    kyv::testing::InProcessEngine engine_;
    CComKT4& object_ = engine_.Object();
};

// Stands in for the setting's source with a fixed 4, which the start-up test expects to count as
// enabled.
struct PyramidFour : PyramidSettingLink
{
    int PyramidSetting() override { return 4; }
};

TEST_F(OptionsAndStartup, GuiTraceGoesToTheGeneralLogWhichRotatesOnlyWhenOpened)
{
    // This first call opens the log. A level of -1 lets the message of level 1 through, while at
    // level 0 further down not even a message of level 0 is written.
    ASSERT_EQ(object_.SetGeneralLogLevel(-1), S_OK);
    int level = 0;
    ASSERT_EQ(object_.GetGeneralLogLevel(&level), S_OK);
    EXPECT_EQ(level, -1);
    // The percent sign shows that the client's text is written as it stands and not used as a
    // format.
    ASSERT_EQ(object_.GeneralLog(Bstr("frmX::Load"), 1, Bstr("50% done")), S_OK);
    ASSERT_EQ(object_.SetGeneralLogLevel(-1), S_OK); // open already: no rotation
    ASSERT_EQ(object_.SetGeneralLogLevel(0), S_OK);
    ASSERT_EQ(object_.GeneralLog(Bstr("frmX::Load"), 0, Bstr("after zero")), S_OK);

    const std::string log = ReadRooted("log\\generalLog.log");
    std::istringstream lines(log);
    std::string line;
    bool found = false;
    // The three pieces must stand on the same line, and a match is kept while the remaining lines
    // are read.
    while (std::getline(lines, line))
        found = found || (line.find("\tvb") != std::string::npos &&
                          line.find("Entering frmX::Load") != std::string::npos &&
                          line.find("\"50% done\"") != std::string::npos);
    EXPECT_TRUE(found) << log;
    EXPECT_EQ(log.find("after zero"), std::string::npos);
    // Had the second call with -1 rotated the log, the first message would have moved to the
    // backup file.
    EXPECT_EQ(ReadRooted("log\\generalLog.bak").find("50% done"), std::string::npos);
}

TEST_F(OptionsAndStartup, GraphicsModeErrorImagesAndActionOnFailure)
{
    ::GraphicsMode mode{};
    ASSERT_EQ(object_.SetInspGraphicsMode(static_cast<::GraphicsMode>(77)), S_OK);
    ASSERT_EQ(object_.GetInspGraphicsMode(&mode), S_OK);
    EXPECT_EQ(mode, 77); // any number is kept

    int images = 0;
    ASSERT_EQ(object_.SetMaxSavedErrorImages(20), S_OK);
    ASSERT_EQ(object_.GetMaxSavedErrorImages(&images), S_OK);
    EXPECT_EQ(images, 20);
    // The value also reaches the settings shared inside the engine, not only the object's own
    // getter.
    EXPECT_EQ(error_image_settings().maxSavedImages, 20);

    VARIANT_BOOL aof = VARIANT_TRUE;
    // The second argument chooses between setting and reading, and the first carries the value
    // both ways. True is stored as 2 and False as 0, so the setting is not a plain flag.
    ASSERT_EQ(object_.GetSetAOFEnabled(&aof, VARIANT_TRUE), S_OK);
    EXPECT_EQ(older_config().noImmediateActionOnFailure, 2);
    EXPECT_EQ(aof, VARIANT_TRUE);
    aof = VARIANT_FALSE;
    ASSERT_EQ(object_.GetSetAOFEnabled(&aof, VARIANT_TRUE), S_OK);
    EXPECT_EQ(older_config().noImmediateActionOnFailure, 0);
    older_config().noImmediateActionOnFailure = 1; // only 2 answers True
    aof = VARIANT_TRUE;
    ASSERT_EQ(object_.GetSetAOFEnabled(&aof, VARIANT_FALSE), S_OK);
    EXPECT_EQ(aof, VARIANT_FALSE);
}

TEST_F(OptionsAndStartup, StartUpMethodsAnswer)
{
    EXPECT_EQ(object_.SetListBox(4), S_OK);
    EXPECT_EQ(object_.LoadAlternativeTypes(), S_OK);
    EXPECT_EQ(object_.CheckPLCProgramIsValid(), S_OK);

    VARIANT_BOOL offline = VARIANT_TRUE;
    ASSERT_EQ(object_.IsOffline(&offline), S_OK);
    EXPECT_EQ(offline, VARIANT_FALSE);

    // Starts as true, so the false must have been written: with no link installed the file does
    // not count as enabled.
    VARIANT_BOOL pyramid = VARIANT_TRUE;
    ASSERT_EQ(object_.IsPyramidFileEnabled(&pyramid), S_OK);
    EXPECT_EQ(pyramid, VARIANT_FALSE);
    PyramidFour four;
    // The link stays installed as long as this variable lives. It is declared after the object it
    // refers to, so it goes first.
    auto installed = install_pyramid_setting_link(four);
    ASSERT_EQ(object_.IsPyramidFileEnabled(&pyramid), S_OK);
    EXPECT_EQ(pyramid, VARIANT_TRUE);
}

TEST_F(OptionsAndStartup, AnotherRegistryRootIsAnOffLineStation)
{
    SetRegistryRoot("SOFTWARE\\Elsewhere\\");
    // The result of the root check is kept once made, so it has to be dropped after each change of
    // root: here to see the new one, and at the end so that later tests do not inherit the
    // off-line answer.
    ResetRegistryRootCheckForTesting();
    VARIANT_BOOL offline = VARIANT_FALSE;
    EXPECT_EQ(object_.IsOffline(&offline), S_OK);
    EXPECT_EQ(offline, VARIANT_TRUE);
    SetRegistryRoot("SOFTWARE\\Kyvora\\");
    ResetRegistryRootCheckForTesting();
}

} // namespace
