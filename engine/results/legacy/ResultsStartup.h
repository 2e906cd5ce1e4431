#pragma once
// The results part of the engine's start-up: the results store made for the
// older configuration's maximum number of CAD rows, through the frame's
// results-service factory.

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
