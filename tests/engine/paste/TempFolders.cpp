// Every test process gets its own temporary registry and drive set, so that
// reading settings never touches the user's and tests run in parallel.

#include "support/installation/TempDrives.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TempFolders : public ::testing::Environment
{
public:
    void SetUp() override { m_drives = std::make_unique<kyv::testing::TempDrives>(); }
    void TearDown() override { m_drives.reset(); }

private:
    std::unique_ptr<kyv::testing::TempDrives> m_drives;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TempFolders);
} // namespace
