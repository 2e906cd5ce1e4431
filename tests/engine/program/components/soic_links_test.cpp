// The SOIC inspection's seams as the engine program installs them: the
// letters 's' and 'z' in the dispatch while the links live, and the skew
// corrections' end shift answered through the board run link.

#include "engine/components/links/ComponentLinks.h"
#include "engine/inspection/legacy/algorithms/Dispatch.h"

#include "support/engine/InstalledEngineLinks.h"

#include <gtest/gtest.h>

namespace
{

TEST(SoicLinks, TheLettersAndTheEndShiftAreAnsweredWhileTheLinksLive)
{
    AlgResults results{};
    results[kResultEndOffset1] = 40;
    EXPECT_FALSE(board_run_link().SoicSkewShift(results, 60, true));
    EXPECT_EQ(results[kResultEndOffset1], 40);
    {
        kyv::testing::InstalledEngineLinks links;
        EXPECT_TRUE(has_component_algorithm("s0016"));
        EXPECT_TRUE(has_component_algorithm("z0020"));
        EXPECT_TRUE(board_run_link().SoicSkewShift(results, 60, true));
    }
    EXPECT_FALSE(has_component_algorithm("s0016"));
    EXPECT_FALSE(has_component_algorithm("z0020"));
}

} // namespace
