#pragma once
// What the board entry and the view scan need of the results, reports and
// host links (barcodes, event actions, host and MES checks, result writing
// and counts, the SECS/GEM dump). Until that subsystem installs its link the
// features are off: no barcode text, no configured event actions (nothing
// asks to abort), no host check, no results written, no failures counted,
// the display speed setting 0. Each such default is logged once.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct ScanResultsLink
{
    virtual ~ScanResultsLink() = default;

    // The current barcode text; none while no barcode is read.
    virtual std::optional<std::string> CurrentBarcode();
    // The configured event actions' answer (bit 0: abort the inspection);
    // none while no actions are configured.
    virtual std::optional<int> EventHasOccurred(int event);
    virtual void MarkBoardBad();
    // -1 refuses the board.
    virtual int CheckAutoplimbBarcodes();
    // The customer host's validation: 0 refuses; none while no host link.
    virtual std::optional<int> ValidateBoard(int mode);
    virtual void SetFilenameForInspectionReports();
    virtual void LoadCriticalErrors();
    virtual void DumpGemData();
    virtual void SendGemEvent(int event, const std::string& text);
    // Clears the host's remote-command flags as an inspection starts.
    virtual void ClearGemCommandFlags();
    // True when the host has asked, under remote control, to stop or abort
    // the inspection; "ABORT" has then gone to the host.
    virtual bool HostStopRequested();
    // True while a host could ask that: its link is up and the machine is
    // under its remote control.
    virtual bool HostControlActive();
    virtual void ClearResultBuffer();
    // The board line of the result file.
    virtual void SetResultHeader(const std::string& text);
    virtual void ResetResultView();
    // Draws and writes the board's results.
    virtual void DrawResults(int view);
    // The board's failure count exceeds its limit.
    virtual bool TooManyFailures();
    // Bad items of the board; no results store has none.
    virtual int BadCount();
    // The display-speed setting and whether the board is marked bad.
    virtual int DisplaySpeedSetting();
    virtual bool BoardMarkedBad();
    virtual void ResetBoardCount();
};

ScanResultsLink& scan_results_link();
LinkInstallation<ScanResultsLink> install_scan_results_link(ScanResultsLink& link);
