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
// store (logged and none when it cannot be configured). The other services
// of the factory belong to the report and host-link code and stay "not
// available" here.
class ResultsStoreForFrame : public ResultsServiceFactory
{
public:
    DevicePtr<ResultsStore> MakeResultsStore() override;
};

// What the older start-up and configuration reader call of the results
// module: its buffers, the barcode settings, the bad-panel threshold and the
// recurring-error period, and the customer host link. The GEM link stays
// with its owner.
class ResultsStartupForFrame : public OlderResultsStartup
{
public:
    int InitResultsBuffers() override;
    // Reads the customer host link's settings and connects.
    int InitHostLink() override;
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
};
