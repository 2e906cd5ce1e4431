/*
 * Checks how barcodes are grouped into clusters by time and count, kept in a ring of fixed size
 * and handed out again. The history tests add barcodes and then query by age or by position; the
 * last test uses a single BarcodeCluster directly. The installed test clock makes the time between
 * barcodes exact.
 */
#include "engine/results/barcode/BarcodeHistory.h"
#include "platform/time/Clock.h"

#include <gtest/gtest.h>

namespace
{

TEST(BarcodeHistory, ABarcodeAfterTheClusterDurationOpensANewCluster)
{
    kyv::timing::TestClock clock(0.0, kyv::timing::WallTime{} + std::chrono::hours(24 * 365 * 50));
    kyv::timing::ScopedClock installed(clock);
    CBarcodeHistory history(2, 5, 10, 0);
    history.AddBarcode("A");
    clock.Advance(std::chrono::seconds(3));
    history.AddBarcode("B");
    EXPECT_EQ(history.CurrentCluster(), 1);
    // C arrives at second 9, past the duration of 5 both from A at 0 and from B at 3, so it opens
    // cluster 2.
    clock.Advance(std::chrono::seconds(6));
    history.AddBarcode("C");
    EXPECT_EQ(history.CurrentCluster(), 2);
    std::string barcode;
    EXPECT_TRUE(history.GetGoodBarcode(0, barcode));
    EXPECT_EQ(barcode, "C");
    // The new cluster is not complete: the complete-cluster query has nothing.
    EXPECT_FALSE(history.GetBarcode(0, barcode, false));
    // A refused query still writes a placeholder to the output.
    EXPECT_EQ(barcode, "BarCode");
}

TEST(BarcodeHistory, TheRingWrapsAndKeepsItsBounds)
{
    // With one barcode per cluster and three places, A to E go to 1, 2, 0, 1 and 2, so place 0
    // ends up holding C.
    CBarcodeHistory history(1, 1000, 3, 7); // a delay not below the ring's size is 0
    for (const char* barcode : {"A", "B", "C", "D", "E"})
        history.AddBarcode(barcode);
    EXPECT_EQ(history.CurrentCluster(), 2);
    EXPECT_EQ(history.ReadStart(), 2);
    std::string newer;
    std::string older;
    EXPECT_TRUE(history.GetLast2Barcodes(newer, older));
    EXPECT_EQ(newer + older, "ED");
    std::string barcode;
    std::int32_t time = 0;
    bool read = false;
    EXPECT_FALSE(history.GetBarcodeAt(3, 0, barcode, time, read));
    EXPECT_FALSE(history.GetBarcodeAt(0, 2, barcode, time, read));
    EXPECT_TRUE(history.GetBarcodeAt(0, 0, barcode, time, read));
    EXPECT_EQ(barcode, "C");
    EXPECT_TRUE(read);
    EXPECT_TRUE(history.InsertBarcode(0, "X"));
    EXPECT_FALSE(history.InsertBarcode(5, "Y"));
    EXPECT_TRUE(history.GetGoodBarcode(0, barcode));
    EXPECT_EQ(barcode, "X");
}

TEST(BarcodeCluster, PositionsOutsideTheListAreReadAndEmpty)
{
    BarcodeCluster cluster(2);
    cluster.Add("A", 7);
    EXPECT_TRUE(cluster.IsRead(-1));
    EXPECT_TRUE(cluster.IsRead(1));
    EXPECT_EQ(cluster.Get(3, true), "");
    EXPECT_EQ(cluster.GetTime(1), 0);
    EXPECT_TRUE(cluster.Insert(1, "B"));
    // The cluster was made for 2 barcodes, yet inserting takes it to 3: A, then AB, then ZAB.
    // Position 4 is past the end and is refused.
    EXPECT_TRUE(cluster.Insert(0, "Z"));
    EXPECT_FALSE(cluster.Insert(4, "Q"));
    // Only the last Get marks its entry as read, which the two checks below rely on.
    EXPECT_EQ(cluster.Get(0, false) + cluster.Get(1, false) + cluster.Get(2, true), "ZAB");
    EXPECT_FALSE(cluster.IsRead(0));
    EXPECT_TRUE(cluster.IsRead(2));
    cluster.Clear();
    EXPECT_EQ(cluster.Count(), 0);
}

} // namespace
