#pragma once
// The world of the light calibration tests: the lighting workspace with a
// controller on a simulated one, a light model both share, a frame store
// stand-in whose snap paints the model (after the simulated controller has
// seen every frame sent), the engine's intensity code measuring the cells,
// a recording stage and an inspection unit whose board run can be switched
// on.

#include "LightingFixture.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/links/OlderCodeLinks.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/image/legacy/screen/FrameStoreBridge.h"
#include "engine/image/links/AcquisitionLink.h"
#include "engine/paste/intensity/IntensityForLighting.h"
#include "platform/sim/lighting/LightModel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kyv::testing
{

// The older controllers light rings through the light mode: code 8 is ring
// 0, 1 ring 1, 4 ring 2.
inline int RingsOfOlderLightMode(int mode)
{
    return ((mode & 8) != 0 ? 1 : 0) | ((mode & 1) != 0 ? 2 : 0) | ((mode & 4) != 0 ? 4 : 0);
}

class ModelFrameStore : public AcquisitionLink
{
public:
    ModelFrameStore(kyv::sim::SimulatedLightingController& peer,
                    std::shared_ptr<kyv::sim::LightModel> model, int width, int height)
        : peer_(peer), model_(std::move(model)),
          frame_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    {
    }
    bool FrameStorePresent() const override { return true; }
    unsigned char* ImageBuffer(int) const override
    {
        return const_cast<unsigned char*>(frame_.data());
    }
    std::optional<bool> FrameStoreHandlesLighting() const override { return false; }
    // The older code's bridge snaps through the frame store's own
    // operations: a snap renders the light model; the rest succeed.
    std::optional<int> Operate(FrameStoreOperation operation, int count) override
    {
        if (operation == FrameStoreOperation::Snap || operation == FrameStoreOperation::MultiSnap)
            return SnapAndShow(count) == 0 ? 1 : 0;
        return 1;
    }
    std::optional<int> SnapAndShow(int) override
    {
        EXPECT_TRUE(peer_.Sync());
        if (peer_.Family() == kyv::sim::LightingControllerFamily::Older)
            model_->SelectRings(RingsOfOlderLightMode(get_current_light_mode_number()));
        lightModes.push_back(get_current_light_mode_number());
        ringStringsSuppressed.push_back(controller != nullptr &&
                                        controller->SuppressingRingStrings());
        model_->Render(frame_.data(), XS, YS);
        return 0;
    }
    unsigned char* Frame() { return frame_.data(); }

    std::vector<int> lightModes;
    std::vector<bool> ringStringsSuppressed;
    const LightingController_IO* controller = nullptr;

private:
    kyv::sim::SimulatedLightingController& peer_;
    std::shared_ptr<kyv::sim::LightModel> model_;
    std::vector<unsigned char> frame_;
};

struct RecordingStage : StageLink
{
    std::optional<int> MoveAbsolute(int x, int y) override
    {
        moves.emplace_back(x, y);
        return 0;
    }
    std::optional<int> WaitForTable() override
    {
        ++waits;
        return 0;
    }
    std::vector<std::pair<int, int>> moves;
    int waits = 0;
};

struct BoardRunSwitch : InspectionUnitLink
{
    bool IsInspectionUnitActive() const override { return true; }
    bool BoardInspectionRunning() const override { return running; }
    bool running = false;
};

class GreyCardWorld
{
public:
    static constexpr int kWidth = 260; // cells of 20 x 15 pixels
    static constexpr int kHeight = 195;

    explicit GreyCardWorld(kyv::sim::LightingControllerFamily family)
        : controllerWorld(family), frameStore(controllerWorld.peer, model, kWidth, kHeight)
    {
        saved_ = {vram, XS, YS, image_pitch};
        XS = kWidth;
        YS = kHeight;
        image_pitch = kWidth;
        vram = frameStore.Frame();
        frameStore.controller = &controllerWorld.controller;
        controllerWorld.peer.SetLightModel(model);
        // The older code's frame-store calls answer once the start-up has
        // connected them.
        EXPECT_EQ(ip_init(), 0);
    }
    ~GreyCardWorld()
    {
        ip_release();
        vram = saved_.vram;
        XS = saved_.xs;
        YS = saved_.ys;
        image_pitch = saved_.pitch;
    }
    GreyCardWorld(const GreyCardWorld&) = delete;
    GreyCardWorld& operator=(const GreyCardWorld&) = delete;

    LightingController_IO& Controller() { return controllerWorld.controller; }
    std::vector<std::string> Frames()
    {
        EXPECT_TRUE(controllerWorld.peer.Sync());
        return controllerWorld.peer.FrameTexts();
    }
    // The configuration (currents by ring "80", "70", "60", "45C", "45B",
    // "45A") and the target means of PreMono, with the controller's type.
    // The controller reads them as the start-up does.
    void WriteModeFiles(const std::string& type, const std::vector<int>& currents,
                        const std::vector<int>& targets)
    {
        static const char* const kNames[] = {"80", "70", "60", "45C", "45B", "45A"};
        std::string values = "<?xml version=\"1.0\" ?>\n<LightingValues>"
                             "<LightingControllerHeader><ControllerType>" +
                             type + "</ControllerType></LightingControllerHeader><PreMono>";
        for (std::size_t i = 0; i < currents.size() && i < 6; ++i)
            values += std::string("<LightingRing Name=\"") + kNames[i] + "\" Current=\"" +
                      std::to_string(currents[i]) + "\"/>";
        workspace.Write("data/LightingConfigurationValues.xml",
                        values + "</PreMono></LightingValues>\n");
        std::string means = "<?xml version=\"1.0\" ?>\n<LightingValues><PreMono>";
        for (std::size_t i = 0; i < targets.size(); ++i)
            means += "<LightingRing Name=\"r" + std::to_string(i) + "\" TargetGreyMean=\"" +
                     std::to_string(targets[i]) + "\"/>";
        workspace.Write("data/LightingControllerIntensityTargets.xml",
                        means + "</PreMono></LightingValues>\n");
        EXPECT_TRUE(controllerWorld.controller.GetLightValuesFromFile());
    }
    std::string CalibrationLog() const { return workspace.Read("log/AutoCalibrationResults.log"); }

    LightingWorkspace workspace;
    ControllerWorld controllerWorld;
    std::shared_ptr<kyv::sim::LightModel> model = std::make_shared<kyv::sim::LightModel>();
    ModelFrameStore frameStore;
    kyv::paste::IntensityForLighting intensity;
    RecordingStage stage;
    BoardRunSwitch unit;
    LinkInstallation<AcquisitionLink> frameStoreInstalled = install_acquisition_link(frameStore);
    LinkInstallation<kyv::lighting::IntensityCalibrationLink> intensityInstalled =
        install_intensity_calibration_link(intensity);
    LinkInstallation<StageLink> stageInstalled = install_stage_link(stage);
    LinkInstallation<InspectionUnitLink> unitInstalled = install_inspection_unit_link(unit);

private:
    struct
    {
        unsigned char* vram;
        int xs, ys, pitch;
    } saved_{};
};

} // namespace kyv::testing
