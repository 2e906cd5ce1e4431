/*
 * Provides the behaviour that barcode readers share: corrected settings, an optional log and
 * default answers for a reader without a port or histories. A derived reader opens the log through
 * OpenLog and writes through LogLine, which does nothing until then.
 */
#include "engine/frame/barcode/BaseBarcode.h"

#include <algorithm>
#include <utility>

CBaseBarcode::CBaseBarcode(BarcodeReaderSettings settings) : settings_(std::move(settings))
{
    // With lines = 2, headers "ABC" are cut to "AB"; a negative line count is treated as 0 and
    // leaves no headers.
    settings_.barcodesPerCluster = std::max(settings_.barcodesPerCluster, 1);
    if (settings_.headers.size() > static_cast<std::size_t>(std::max(settings_.lines, 0)))
        settings_.headers.resize(static_cast<std::size_t>(std::max(settings_.lines, 0)));
}

CBaseBarcode::~CBaseBarcode() = default;

bool CBaseBarcode::ReadLoop()
{
    return true;
}

bool CBaseBarcode::HandlePacket(int& line, std::string& barcode)
{
    // The outputs are set even though the answer is false, unlike in the history queries below,
    // which leave them untouched.
    line = -1;
    barcode = "BarCode";
    return false;
}

bool CBaseBarcode::OpenLog(const std::string& file, int maximumSize)
{
    if (log_)
        return false;
    auto log = std::make_unique<CFileLog>();
    // The log becomes the member only after a successful open, so a failed attempt can be
    // repeated. A negative limit becomes 0, as the unsigned cast would make it huge.
    if (!log->Open(file, static_cast<std::uint64_t>(std::max(maximumSize, 0)), false))
        return false;
    log_ = std::move(log);
    return true;
}

bool CBaseBarcode::CloseLog()
{
    if (!log_)
        return false;
    log_->Close();
    log_.reset();
    return true;
}

bool CBaseBarcode::GetBarcodeAt(int /*line*/, int /*cluster*/, int /*position*/,
                                std::string& /*barcode*/, long long& /*time*/, bool& /*read*/)
{
    return false;
}

bool CBaseBarcode::GetLast2Barcodes(int /*line*/, std::string& /*newer*/, std::string& /*older*/)
{
    return false;
}

bool CBaseBarcode::GetBarcode(int /*line*/, int /*position*/, std::string& /*barcode*/,
                              bool /*markRead*/)
{
    return false;
}

bool CBaseBarcode::InsertBarcode(int /*line*/, int /*position*/, const std::string& /*barcode*/)
{
    return false;
}

void CBaseBarcode::SetMode(bool topBottomPerLane)
{
    topBottomPerLane_ = topBottomPerLane;
}

void CBaseBarcode::LogLine(const std::string& text, bool isError)
{
    if (log_)
        log_->Write(text, isError);
}
