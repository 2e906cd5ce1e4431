#pragma once
// CBaseBarcode: the engine's one barcode reader, kept by the global
// information object. The serial readers of the results subsystem, the file
// reader and the dummy reader derive from it. The base keeps the reader's
// settings, its log and its top/bottom mode; the queries of a reader's
// histories answer as a reader without lines (false), which the serial
// reader overrides.

#include "engine/frame/log/FileLog.h"

#include <memory>
#include <string>

struct BarcodeReaderSettings
{
    std::string killEventName;
    int lines = 0;
    int storedClusters = 0;
    int barcodesPerCluster = 0;
    int expectedClusterDuration = 0; // seconds
    int barcodeDelay = 0;            // clusters
    std::string separator;
    bool triggersAwa = false;
    int readerKind = 0; // 1: packets carry line headers
    std::string headers;
};

class CBaseBarcode
{
public:
    // Barcodes per cluster below 1 become 1; the headers keep at most
    // `lines` characters.
    explicit CBaseBarcode(BarcodeReaderSettings settings);
    virtual ~CBaseBarcode();
    CBaseBarcode(const CBaseBarcode&) = delete;
    CBaseBarcode& operator=(const CBaseBarcode&) = delete;

    // The reader thread's body; true. Without a port there is nothing to read.
    virtual bool ReadLoop();
    // One packet from the port; false without a port.
    virtual bool HandlePacket(int& line, std::string& barcode);
    virtual bool Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                            const std::string& initString, std::string& error) = 0;
    virtual bool Release() = 0;
    // Creates the log and opens `file` afresh with the size limit; false when
    // a log is open or the file cannot be opened.
    virtual bool OpenLog(const std::string& file, int maximumSize);
    // Closes and deletes the log; false when there is none.
    virtual bool CloseLog();
    virtual bool GetBarcodeAt(int line, int cluster, int position, std::string& barcode,
                              long long& time, bool& read);
    virtual bool GetGoodBarcode(int line, int position, std::string& barcode) = 0;
    virtual bool GetLast2Barcodes(int line, std::string& newer, std::string& older);
    virtual bool GetBarcode(int line, int position, std::string& barcode, bool markRead);
    virtual bool InsertBarcode(int line, int position, const std::string& barcode);
    // Top/bottom pairing: two reader lines per conveyor lane.
    virtual void SetMode(bool topBottomPerLane);

    const BarcodeReaderSettings& Settings() const { return settings_; }
    bool TopBottomPerLane() const { return topBottomPerLane_; }
    // The reader's log; null when none is open.
    CFileLog* Log() const { return log_.get(); }

protected:
    // Writes to the log when there is one.
    void LogLine(const std::string& text, bool isError);

private:
    BarcodeReaderSettings settings_;
    std::unique_ptr<CFileLog> log_;
    bool topBottomPerLane_ = false;
};
