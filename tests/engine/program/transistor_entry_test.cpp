// The transistor letter as the engine program installs it: 't' answered by
// the transistor inspection while the engine's links stand, and no longer
// after them.

#include "engine/inspection/legacy/algorithms/Dispatch.h"

#include "support/InstalledEngineLinks.h"

#include <gtest/gtest.h>

TEST(TransistorEntry, TheLetterTIsInstalledWithTheEngineLinks)
{
    EXPECT_FALSE(alg_entry_registered("tsot23"));
    {
        kyv::testing::InstalledEngineLinks links;
        EXPECT_TRUE(alg_entry_registered("tsot23"));
    }
    EXPECT_FALSE(alg_entry_registered("tsot23"));
}
