#pragma once
// The two readers that stand in for a serial barcode reader: CFileBarcode
// takes each barcode from a text file ("BC,<barcode>"), which it deletes once
// read; CDummyBarcode has no barcodes at all. Neither has lines or a thread.

#include "engine/frame/barcode/BaseBarcode.h"

#include <string>

class CFileBarcode : public CBaseBarcode
{
public:
    static constexpr std::size_t kMaximumWord = 1023;

    explicit CFileBarcode(std::string fileName);
    ~CFileBarcode() override;

    // Logs the file it reads; true.
    bool Initialise(int port, int baudRate, int parity, int byteSize, int stopBits,
                    const std::string& initString, std::string& error) override;
    bool Release() override { return true; }
    // The text after "BC," of the file's first word, then the file is
    // deleted; "BarCode" for a missing file, another first word or one longer
    // than kMaximumWord characters. True in every case.
    bool GetGoodBarcode(int line, int position, std::string& barcode) override;

    const std::string& FileName() const { return fileName_; }

private:
    std::string fileName_;
};

class CDummyBarcode : public CBaseBarcode
{
public:
    CDummyBarcode();
    ~CDummyBarcode() override;

    bool Initialise(int, int, int, int, int, const std::string&, std::string&) override
    {
        return true;
    }
    bool Release() override { return true; }
    bool OpenLog(const std::string&, int) override { return true; }
    bool CloseLog() override { return true; }
    // "BarCode"; true.
    bool GetGoodBarcode(int line, int position, std::string& barcode) override;
};
