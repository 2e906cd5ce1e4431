/*
 * Sets up a board on temporary drives so that RefPlaneManager can be run against real files. Tests
 * write the board's files with WriteProXml and WriteRef, script the answers in neighbours_, call
 * manager_ and then read the counters. The fixture is a plain class, not a gtest one, so a test
 * can derive from it or create it locally.
 */
#pragma once
// A board "c:\zqx\cad\board" under a temporary installation root, its
// ".pro.xml" and vendor files written as text, and a manager whose
// neighbours are scripted (the operator's wait stays the engine's own).

#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "platform/paths/Paths.h"
#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct ScriptedNeighbours : RefPlaneNeighbours
{
    int LargestSecondValue() override { return 510; } // grey-to-height 2.0
    bool UnderDefaultRegistryRoot() override { return underDefaultRoot; }
    std::string LoggedReferencePlane() override { return loggedPlane; }
    void ReinitialiseTable() override { ++tableReinitialised; }
    void SetMachineInUse() override { ++machineInUse; }
    void PostPlaneSelected() override { ++planeSelected; }
    void PostProgress(int, int, int) override {}

    bool underDefaultRoot = true;
    std::string loggedPlane;
    // The counters are atomic, so a test can read them while another thread raises them. The plain
    // members above have no such protection and should be set before other threads use them.
    std::atomic<int> tableReinitialised{0};
    std::atomic<int> machineInUse{0};
    std::atomic<int> planeSelected{0};
};

// One vendor's statistics for the three slots: mean, median, kurtosis,
// skewness, standard deviation.
struct VendorStatistics
{
    // Indexed by slot, then by statistic in the order of the tags in WriteRef. Whatever is not
    // given stays 0.
    double values[3][5] = {};
};

class RefPlaneFixture
{
public:
    static constexpr const char* kBoard = "c:\\zqx\\cad\\board";

    // The members are built before this body runs, so manager_ already exists when the
    // installation root is set. Its constructor must not depend on the root.
    RefPlaneFixture()
    {
        SetInstallationRoot("c:\\zqx\\");
        std::filesystem::create_directories(kyv::paths::ToNative("c:\\zqx\\cad"));
        std::filesystem::create_directories(kyv::paths::ToNative("c:\\zqx\\log"));
    }

    static std::filesystem::path Native(const std::string& path)
    {
        return kyv::paths::ToNative(path);
    }

    // The text goes inside Config unchanged, so callers supply whole elements with their own line
    // ends.
    static void WriteProXml(const std::string& values)
    {
        kyv::testing::TempDrives::WriteFile(Native(std::string(kBoard) + ".pro.xml"),
                                            "<?xml version=\"1.0\" ?>\r\n<Config>\r\n" + values +
                                                "</Config>\r\n");
    }

    // "<board>.<vendor>.ref" with the statistics and "d" lines given.
    static void WriteRef(const std::string& vendor, const std::vector<std::string>& offsetLines,
                         const VendorStatistics& statistics = {})
    {
        std::string text = "#QM72 Reference Plane File\r\n\r\n#Vendor " + vendor +
                           "\r\n#Date 01/02/26 10:11:12\r\n#RefPlaneAverage 0\r\n";
        const char* tags[5] = {"#MeanGreyLevelAtFid", "#MedianGreyLevelAtFid", "#KurtOfGreyAtFid",
                               "#SkewOfGreyAtFid", "#StdDevOfGreyAtFid"};
        for (int slot = 0; slot < 3; ++slot)
            for (int k = 0; k < 5; ++k)
            {
                const double v = statistics.values[slot][k];
                // Slots count from 0 here but from 1 in the file. Mean and median lose their
                // fraction, so 12.7 is written as 12, while the others keep six decimals, so 1.5
                // becomes 1.500000.
                text += std::string(tags[k]) + std::to_string(slot + 1) + " " +
                        (k < 2 ? std::to_string(static_cast<int>(v)) : std::to_string(v)) + "\r\n";
            }
        text += "#FidHeights 0 0 0 0 \r\n\r\n#Start of Ref Offsets\r\n";
        // Line ends are added here, so callers pass the lines without them.
        for (const std::string& line : offsetLines)
            text += line + "\r\n";
        text += "#RefDes Collisions 0\r\n";
        kyv::testing::TempDrives::WriteFile(Native(std::string(kBoard) + "." + vendor + ".ref"),
                                            text);
    }

    // The order of these members matters: drives_ is built first and destroyed last, and
    // neighbours_ must exist before manager_ is given it.
    kyv::testing::TempDrives drives_;
    std::shared_ptr<ScriptedNeighbours> neighbours_ = std::make_shared<ScriptedNeighbours>();
    RefPlaneManager manager_{neighbours_};
};
