// Inspector threads read offsets while the calibration requests end a
// training (the table and vendor list replaced) and delete a vendor: run
// under ThreadSanitizer, every look-up sees a whole table.

#include "RefPlaneFixture.h"

#include <thread>

namespace
{

// Four inspector threads read through one shared manager_ while the test thread runs five training
// rounds and a deletion on it. Files and training both carry the offset 7, so a reader may see 7,
// or 0 when no plane answers. Any other value raises wrong, which is checked once the threads have
// been joined.
class RefPlaneConcurrency : public RefPlaneFixture, public ::testing::Test
{
};

TEST_F(RefPlaneConcurrency, LookUpsDuringTrainingEndAndDeletion)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back("d R" + std::to_string(i) + " pad 7 0");
    WriteRef("a", lines);
    WriteRef("b", lines);
    WriteProXml("\t<RefPlaneEnabled>True</RefPlaneEnabled>\r\n\t<RefFromPAD>True</RefFromPAD>\r\n");
    ASSERT_TRUE(manager_.LoadForBoard(kBoard));

    std::atomic<bool> done{false};
    std::atomic<long> wrong{0};
    std::vector<std::thread> inspectors;
    for (int t = 0; t < 4; ++t)
        inspectors.emplace_back(
            [&, t]
            {
                for (int i = 0; !done.load(); i = (i + 1) % 200)
                {
                    const int offset = manager_.GetLocationOffset("R" + std::to_string(i), "pad");
                    if (offset != 0 && offset != 7)
                        ++wrong;
                    if (t == 0)
                        manager_.GetPlaneInfoForLog();
                }
            });
    for (int round = 0; round < 5; ++round)
    {
        manager_.SetBareBoardTraining(true);
        manager_.CreateVendor("c");
        for (int i = 0; i < 200; ++i)
            manager_.AddTrainingOffset("R" + std::to_string(i), "pad", 7, 0);
        manager_.SetBareBoardTraining(false);
        manager_.SetStatus(1, 1, 0, "a");
    }
    manager_.DeleteVendor("b");
    // Must be set before the joins: the inspectors loop until they see it, so joining first would
    // hang.
    done = true;
    for (std::thread& inspector : inspectors)
        inspector.join();
    EXPECT_EQ(wrong.load(), 0);
    // Vendor "c" is trained but never written with WriteRefFile, so it does not outlast its
    // training; of "a" and "b" on disk, "b" has just been deleted.
    EXPECT_EQ(manager_.GetVendorCount(), 1);
}

} // namespace
