#pragma once
// CSerialBarcode: the serial barcode reader ("intermec", "general",
// "datalogic"). A thread of its own reads packets from the port, stores each
// good barcode in its line's history, tells the host event processor
// (1024 good, 2048 refused), and signals the line: the good-barcode pulse of
// the lane or the barcode-triggered width adjustment. The board code's
// queries answer from the histories. One lock covers all histories: the
// reader thread adds while the board code queries, marks and inserts.

#include "engine/frame/barcode/BaseBarcode.h"
#include "engine/results/barcode/BarcodeHistory.h"
#include "engine/results/barcode/BarcodePacket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CSerialIO;
namespace kyv::kernel
{
class Event;
}

class CSerialBarcode : public CBaseBarcode
{
public:
    // The engine event codes the reader raises.
    static constexpr int kReceivedGoodBarcode = 1024;
    static constexpr int kReceivedBadBarcode = 2048;

    explicit CSerialBarcode(BarcodeReaderSettings settings);
    ~CSerialBarcode() override;

    bool ReadLoop() override;
    bool HandlePacket(int& line, std::string& barcode) override;
    bool Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                    const std::string& initString, std::string& error) override;
    // Stops and joins the reader thread, closes the log, deletes the port.
    bool Release() override;
    bool GetBarcodeAt(int line, int cluster, int position, std::string& barcode, long long& time,
                      bool& read) override;
    bool GetGoodBarcode(int line, int position, std::string& barcode) override;
    bool GetLast2Barcodes(int line, std::string& newer, std::string& older) override;
    bool GetBarcode(int line, int position, std::string& barcode, bool markRead) override;
    bool InsertBarcode(int line, int position, const std::string& barcode) override;

    std::uint32_t PacketsReceived() const { return packetsReceived_; }
    std::uint32_t TimedOutReads() const { return timedOutReads_; }

private:
    bool LineInRange(int line) const;
    void StopThread();
    bool Killed() const;
    bool StopAsked() const;
    void LogSettings(int port, int baudRate, int parity, int byteSize, int stopBits,
                     const std::string& initString);
    void StoreBarcode(int line, const std::string& barcode);
    // The good-barcode pulse or the width adjustment for a good packet.
    void SignalLine(int line, const std::string& packet, const std::string& barcode);
    // "BarCode" becomes "BarCode<line>"; true when it did.
    static bool NameMissing(int line, std::string& barcode);

    kyv::results::barcode::PacketRules rules_;
    std::shared_ptr<kyv::kernel::Event> killEvent_;
    std::unique_ptr<CSerialIO> port_;
    std::mutex historiesLock_;
    std::vector<std::unique_ptr<CBarcodeHistory>> histories_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<std::uint32_t> packetsReceived_{0};
    std::atomic<std::uint32_t> timedOutReads_{0};
};
