#pragma once
// The results part of the engine's start-up: the results store made for the
// older configuration's maximum number of CAD rows, through the frame's
// results-service factory.

#include "engine/frame/links/OlderStartupLinks.h"
#include "engine/frame/links/ServiceFactories.h"

#include <string>

// The maximum number of CAD rows of the older configuration file (the "ro"
// line of data\config.txt below the installation root): 5000 without the
// file or the line, and for a value outside 2000 to 300000.
int read_max_cad_rows();
// The same from a given file (Windows-style path).
int read_max_cad_rows(const std::string& configFile);

// What the results library makes for the frame's start-up: the results
// store (logged and none when it cannot be configured), file backup, the serial barcode
// reader, the inspection report writer with its board-layout writer, the
// event actions and the end of the dual-lane pair list. The host-link
// services stay with their owner.
class ResultsServicesForFrame : public ResultsServiceFactory
{
public:
    DevicePtr<ResultsStore> MakeResultsStore() override;
    DevicePtr<CFileBackup> MakeBackup(const std::string& configFile, bool log,
                                      const std::string& logFile) override;
    std::unique_ptr<CBaseBarcode> MakeSerialBarcode(const BarcodeReaderSettings& settings) override;
    DevicePtr<InspectionReportWriter> MakeReportWriter(const std::string& configFile, bool log,
                                                       const std::string& logFile) override;
    DevicePtr<BoardLayoutWriter> TakeBoardLayoutWriter(InspectionReportWriter& writer) override;
    std::unique_ptr<CEventProcessor> MakeEventProcessor() override;
    bool LoadEventProcessor(CEventProcessor& processor, CControl* control,
                            const std::string& configFile, bool log,
                            const std::string& logFile) override;
    void DeleteDualFiles() override;
};

// What the older start-up and configuration reader call of the results
// module: its buffers, the barcode settings, the bad-panel threshold and the
// recurring-error period, the customer host link and the SECS/GEM link.
class ResultsStartupForFrame : public OlderResultsStartup
{
public:
    int InitResultsBuffers() override;
    int SetBarcodeTriggersAwa(bool on) override;
    // Reads the customer host link's settings and connects.
    int InitHostLink() override;
    // The SECS/GEM link.
    int InitGemLink() override;
    int CloseGemLink() override;
    int SendBoardTypeToGem(const char* board) override;
    int SetMultiBarcodeParameters(int mode, int loadInReverse, int countIncrement, int countOffset,
                                  const char* countMask, int blockSkip) override;
    int SetResultOptionFlag(int value) override;
    int SetBarcodeOptionFlag(int flags) override;
    int SetMachineEntryValue(int value) override;
    int SetRecurringErrorInterval(int boards) override;
};

// The frame's older lookups of the results store of the board in progress.
class ResultsLookupForFrame : public ResultsLookupLink
{
public:
    bool StoreExists() override;
    int StoreCount() override;
    // Text 0 of committed record `index`; none outside.
    std::optional<std::string> StoreName(int index) override;
    int OlderComponentCount() override;
    bool ReportWriterActive() override;
};
