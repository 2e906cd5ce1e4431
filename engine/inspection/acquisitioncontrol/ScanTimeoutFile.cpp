/*
 * Appends timeout, wrong-mode and retry lines to one text file that stays open for the object's
 * lifetime. When opening fails the handle is null, and each write checks for that and does
 * nothing.
 */
#include "engine/inspection/acquisitioncontrol/ScanTimeoutFile.h"

#include "platform/paths/Paths.h"
#include "platform/time/Clock.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

ScanTimeoutFile::ScanTimeoutFile()
{
    const std::filesystem::path path = kyv::paths::ToNative(kPath);
    std::error_code error;
    // The error_code overload reports failure without throwing; the result of fopen then decides
    // whether anything is recorded.
    std::filesystem::create_directories(path.parent_path(), error);
    m_file = std::fopen(path.c_str(), "a");
}

ScanTimeoutFile::~ScanTimeoutFile()
{
    if (m_file)
        std::fclose(m_file);
}

void ScanTimeoutFile::WriteTimeout(int timeoutMs, int scan)
{
    if (!m_file)
        return;
    const std::time_t now = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(kyv::timing::WallNow()));
    // localtime_r fills this local struct, so no static buffer is shared with other threads.
    std::tm local{};
    localtime_r(&now, &local);
    char when[32];
    std::strftime(when, sizeof when, "%m/%d/%Y %H:%M:%S", &local);
    std::fprintf(m_file, "Timeout %d Scan %d %s\n", timeoutMs, scan, when);
}

void ScanTimeoutFile::WriteWrongMode(int timeoutMs, int scan)
{
    if (m_file)
        std::fprintf(m_file,
                     "WRONG Sensor MODE in Scan Acquisition Failure - 3D expected, 2D "
                     "active!%dScan %d\n",
                     timeoutMs, scan);
}

void ScanTimeoutFile::WriteRetry(int count)
{
    if (m_file)
        std::fprintf(m_file, "Retry No. %d\n", count);
}
