#pragma once
// The record of scans that ran out of time, "c:\tmp\FrameStore.txt": lines
// are appended, one per event. A file that cannot be opened records nothing.

#include <cstdio>

class ScanTimeoutFile
{
public:
    static constexpr const char* kPath = "c:\\tmp\\FrameStore.txt";

    ScanTimeoutFile();
    ~ScanTimeoutFile();
    ScanTimeoutFile(const ScanTimeoutFile&) = delete;
    ScanTimeoutFile& operator=(const ScanTimeoutFile&) = delete;

    // "Timeout <ms> Scan <channel index> <date> <time>".
    void WriteTimeout(int timeoutMs, int scan);
    void WriteWrongMode(int timeoutMs, int scan);
    // "Retry No. <count>".
    void WriteRetry(int count);

private:
    std::FILE* m_file = nullptr;
};
