// The frame stores by the registry's Type name: a new frame store is a row
// here.

#include "engine/acquisition/framestore/FrameStoreForFrame.h"

#include "engine/acquisition/framestore/SingleFileFS.h"
#include "engine/acquisition/grabber/EuresysFS.h"

namespace kyv::acquisition
{

namespace
{

using kyv::devices::DeviceMade;
using kyv::devices::DeviceSettings;

constexpr int kDisplayOffset = 0;
constexpr int kDisplayBits = 8;
constexpr int kDefaultIntegrationTime = 25000;

// The frame store over the image file of the key's "ImageFile".
DeviceMade<CBaseFS> MakeSingleFile(const kyv::devices::FrameStoreRequest& request,
                                   DeviceSettings& settings)
{
    const std::optional<std::string> file = settings.Text("ImageFile");
    if (!file)
        return DeviceMade<CBaseFS>::Missing("Couldn't get 'singlefile ImageFile'");
    return {MakeDevicePtr<CBaseFS>(
        new CSingleFileFS(*file, request.width, request.height, kDisplayOffset, kDisplayBits),
        &DeleteDevice<CBaseFS>)};
}

// The frame grabber with its camera, at the key's "IntegrationTime".
DeviceMade<CBaseFS> MakeGrabber(const kyv::devices::FrameStoreRequest& request,
                                DeviceSettings& settings)
{
    const int integrationTime =
        settings.Number("IntegrationTime").value_or(kDefaultIntegrationTime);
    return {MakeDevicePtr<CBaseFS>(new CEuresysFS(request.width, request.height, integrationTime),
                                   &DeleteDevice<CBaseFS>)};
}

const kyv::devices::FrameStoreType kFrameStoreTypes[] = {
    {"singlefile", &MakeSingleFile},
    {"euresys", &MakeGrabber},
};

} // namespace

std::span<const kyv::devices::FrameStoreType> FrameStoreForFrame::Types() const
{
    return kFrameStoreTypes;
}

} // namespace kyv::acquisition
