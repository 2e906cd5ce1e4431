// The crash log's system variables as the engine program answers them: the
// older code's version, the loaded board's view file and the library's
// database.

#include "engine/board/legacy/library/AutomaticTypes.h"
#include "engine/board/legacy/model/BoardModel.h"
#include "engine/frame/legacy/config/OlderCodeServices.h"
#include "engine/frame/links/CrashLogLink.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

TEST(EngineCrashLogSources, AreTheVersionTheViewFileAndTheDatabase)
{
    kyv::testing::InstalledEngineLinks links;
    set_view_file_name("board7.vew");
    set_database_name("data/board7.dat");
    CrashLogLink& sources = crash_log_link();
    EXPECT_EQ(sources.SoftwareRevision(), std::string(kOlderCodeVersionText));
    EXPECT_EQ(sources.BoardName(), "board7.vew");
    EXPECT_EQ(sources.DatabaseName(), "data/board7.dat");
    set_view_file_name("");
    set_database_name("none");
}

} // namespace
