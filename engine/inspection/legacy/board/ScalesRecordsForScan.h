#pragma once
// The scales file's records the board scan owns: "s" switches the
// fiducial location's skew correction on, the fourth value of "P" is the
// fiducial acceptance threshold and its first three the older results'
// board options (always written, also when the file had no "P"), "t" is the scan settings line, "b"
// sets the frame store's brightness and contrast (never written back), and the first value of "n"
// is written from the views table's maximum (reading does not take it).

#include "engine/paste/links/ScalesRecordOwners.h"

#include <array>

class CameraSkewRecord final : public ScalesRecordOwner
{
public:
    void Read(std::string_view record) override;
};

class FiducialThresholdRecord final : public ScalesRecordOwner
{
public:
    void Read(std::string_view record) override;
    std::optional<std::string> Text() override;

private:
    std::optional<std::array<int, 5>> values_;
};

class MaximumViewsRecord final : public ScalesRecordOwner
{
public:
    void Read(std::string_view) override {}
    std::optional<std::string> Text() override;
};

class SnapSettingsRecord final : public ScalesRecordOwner
{
public:
    void Read(std::string_view record) override;
    std::optional<std::string> Text() override;

private:
    bool read_ = false;
};

class CameraBrightnessRecord final : public ScalesRecordOwner
{
public:
    void Read(std::string_view record) override;
};

struct ScanScalesRecords
{
    CameraSkewRecord skew;
    FiducialThresholdRecord threshold;
    SnapSettingsRecord snaps;
    CameraBrightnessRecord brightness;
    MaximumViewsRecord maximumViews;
    LinkInstallation<ScalesRecordOwner> skewInstalled = install_scales_record_owner('s', skew);
    LinkInstallation<ScalesRecordOwner> thresholdInstalled =
        install_scales_record_owner('P', threshold);
    LinkInstallation<ScalesRecordOwner> snapsInstalled = install_scales_record_owner('t', snaps);
    LinkInstallation<ScalesRecordOwner> brightnessInstalled =
        install_scales_record_owner('b', brightness);
    LinkInstallation<ScalesRecordOwner> maximumViewsInstalled =
        install_scales_record_owner('n', maximumViews);
};
