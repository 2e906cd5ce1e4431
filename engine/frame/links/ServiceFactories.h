#pragma once
// How the engine frame's start-up makes the services of the subsystems above
// it: the serial barcode readers, the host event processor, file backup,
// inspection reports, reference planes, the results store and the dual-lane
// files (the devices the registry selects by type are in DeviceFactories.h).
// Each owning library provides its factory and the engine program installs
// it. Until then Make... answers an empty pointer and the start-up fails the
// step that needs the object (serial barcode) or skips it with a log line
// (the others).

#include "engine/frame/barcode/BaseBarcode.h"
#include "engine/frame/links/DevicePtr.h"
#include "engine/frame/links/LinkSlot.h"
#include "engine/frame/startup/EventProcessor.h"

#include <memory>
#include <string>

class BoardLayoutWriter;
class CControl;
class CFileBackup;
class InspectionReportWriter;
class RefPlaneManager;
class ResultsStore;

// Results, reports and host links.
struct ResultsServiceFactory
{
    virtual ~ResultsServiceFactory() = default;
    // The serial barcode reader ("intermec", "general", "datalogic").
    virtual std::unique_ptr<CBaseBarcode>
    MakeSerialBarcode(const BarcodeReaderSettings& /*settings*/)
    {
        return {};
    }
    // The host event processor.
    virtual std::unique_ptr<CEventProcessor> MakeEventProcessor() { return {}; }
    // Reads its event actions; the result is not used by the start-up.
    virtual bool LoadEventProcessor(CEventProcessor& /*processor*/, CControl* /*control*/,
                                    const std::string& /*configFile*/, bool /*log*/,
                                    const std::string& /*logFile*/)
    {
        return false;
    }
    // File backup, loaded from its configuration.
    virtual DevicePtr<CFileBackup> MakeBackup(const std::string& /*configFile*/, bool /*log*/,
                                              const std::string& /*logFile*/)
    {
        return {};
    }
    // The inspection report writer, initialised; none when it cannot be
    // initialised.
    virtual DevicePtr<InspectionReportWriter> MakeReportWriter(const std::string& /*configFile*/,
                                                               bool /*log*/,
                                                               const std::string& /*logFile*/)
    {
        return {};
    }
    // The board-layout writer the report writer made at its initialisation
    // (none when its configuration is missing).
    virtual DevicePtr<BoardLayoutWriter> TakeBoardLayoutWriter(InspectionReportWriter& /*writer*/)
    {
        return {};
    }
    virtual DevicePtr<ResultsStore> MakeResultsStore() { return {}; }
    // Deletes the dual-lane files object when there is one.
    virtual void DeleteDualFiles() {}
};

// Paste measurement and calibration: the reference planes.
struct PasteServiceFactory
{
    virtual ~PasteServiceFactory() = default;
    // True when the reference-plane manager is part of this build.
    virtual bool RefPlanesBuilt() const { return false; }
    // In its initial state (reference planes disabled, no vendor selected);
    // empty when it cannot be allocated.
    virtual DevicePtr<RefPlaneManager> MakeRefPlaneManager() { return {}; }
};

ResultsServiceFactory& results_service_factory();
LinkInstallation<ResultsServiceFactory>
install_results_service_factory(ResultsServiceFactory& factory);
PasteServiceFactory& paste_service_factory();
LinkInstallation<PasteServiceFactory> install_paste_service_factory(PasteServiceFactory& factory);
