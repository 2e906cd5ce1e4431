#pragma once
// What the fiducial location asks of the subsystems around it that are not
// built yet: the fiducial file's alternate definitions and their LED
// settings, the dual-file switch on a fiducial failure, the paste
// calibration's fiducial grey statistics, the results' disk space and the
// host's board barcode, the multi-part barcode reading and the black/white
// background. Until an owner installs its link each answer is the feature
// switched off: one fiducial definition (0) without alternative LEDs, no
// file switch, no statistics, no disk space known (no fiducial image is
// saved), no barcode, no background.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>

struct FiducialRunLink
{
    virtual ~FiducialRunLink() = default;
    // Selects alternate fiducial definition i: 0, or -1 when i is negative or
    // not below the number of definitions.
    virtual int SetAlternateFidParms(int i) { return i == 0 ? 0 : -1; }
    virtual bool FiducialNeedsAlternativeLeds() { return false; }
    virtual bool HasDifferentAlternativeLedsStatus() { return false; }
    virtual bool CanSwitchFileOnFiducialFail() { return false; }
    // Intensity calibration running, reference plane enabled.
    virtual bool IntensityCalibrationActive() { return false; }
    virtual bool ReferencePlaneEnabled() { return false; }
    virtual void AccumulateFiducialGreyStatistics(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/,
                                                  int /*cx*/, int /*cy*/, int /*fid*/)
    {
    }
    virtual void ResetFiducialGreyStatistics() {}
    // Free disk space as measured at the end of the last board.
    virtual std::optional<int> DiskSpaceAvailable() { return std::nullopt; }
    // The board barcode as announced to the host.
    virtual std::optional<std::string> HostBoardBarcode() { return std::nullopt; }
    virtual void MultiPartBarcodeInit() {}
    // handle_black_white_files(box, 20, 0): status, empty when refused.
    virtual std::optional<int> HandleBlackWhiteFiles(int /*x1*/, int /*y1*/, int /*x2*/, int /*y2*/)
    {
        return std::nullopt;
    }
};

FiducialRunLink& fiducial_run_link();
LinkInstallation<FiducialRunLink> install_fiducial_run_link(FiducialRunLink& link);
