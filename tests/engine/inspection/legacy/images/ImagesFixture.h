#pragma once
// The road's fixture with what image saving asks of its neighbours: free
// disk space, a report number, error images on with the default limits, a
// fresh image-saving state, and a process layer that records every program
// started (and fails the test when a shell is asked for).

#include "RoadFixture.h"

#include "engine/board/links/ResultsLink.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "engine/inspection/legacy/images/ImageSaveState.h"
#include "engine/inspection/links/FiducialRunLink.h"

#include <algorithm>
#include <string>
#include <vector>

struct DiskSpace : FiducialRunLink
{
    int units = 100;
    std::optional<int> DiskSpaceAvailable() override { return units; }
};

struct ReportNumber : ResultsLink
{
    int number = 7;
    std::optional<int> ReportFileNumber() override { return number; }
};

class ImagesFixture : public RoadFixture
{
protected:
    void SetUp() override
    {
        RoadFixture::SetUp();
        reset_image_save_state();
        diskInstalled_ = install_fiducial_run_link(disk_);
        reportInstalled_ = install_results_link(report_);
        savedSettings_ = error_image_settings();
        savedSizeLimit_ = older_config().savedImageSizeLimit;
        error_image_settings().saveMode = 1;
        error_image_settings().maxSavedImages = 12;
        older_config().savedImageSizeLimit = 40000;
        image_save_state().runProgram = [this](const kyv::process::SpawnRequest& request)
        {
            started_.push_back(request.program);
            const std::string program = request.program.substr(request.program.rfind('/') + 1);
            for (const char* shell : {"sh", "bash", "dash", "zsh", "cmd", "cmd.exe"})
                if (program == shell)
                {
                    ADD_FAILURE() << "a shell was asked for: " << request.program;
                    return kyv::process::RunResult{};
                }
            return kyv::process::RunProgram(request);
        };
    }

    void TearDown() override
    {
        reset_image_save_state();
        error_image_settings() = savedSettings_;
        older_config().savedImageSizeLimit = savedSizeLimit_;
        reportInstalled_.Uninstall();
        diskInstalled_.Uninstall();
        RoadFixture::TearDown();
    }

    // The dispatch's last box (what the component image savers write).
    void SetLastBox(int x1, int y1, int x2, int y2)
    {
        DispatchState& d = scan_context().road.dispatch;
        d.lastX1 = x1;
        d.lastY1 = y1;
        d.lastX2 = x2;
        d.lastY2 = y2;
    }

    DiskSpace disk_;
    ReportNumber report_;
    std::vector<std::string> started_;

private:
    LinkInstallation<FiducialRunLink> diskInstalled_;
    LinkInstallation<ResultsLink> reportInstalled_;
    ErrorImageSettings savedSettings_;
    int savedSizeLimit_ = 0;
};
