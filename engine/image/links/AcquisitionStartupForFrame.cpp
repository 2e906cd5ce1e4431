/*
 * Forwards two start-up steps to the frame-store bridge and returns its results unchanged; the
 * colour argument is ignored.
 */
#include "engine/image/links/AcquisitionStartupForFrame.h"

#include "engine/image/legacy/screen/FrameStoreBridge.h"

namespace kyv::image
{

int AcquisitionStartupForFrame::IpInit(int /*colour*/)
{
    return ip_init();
}

int AcquisitionStartupForFrame::IpMultiSnap(int count)
{
    return ip_multi_snap(count);
}

} // namespace kyv::image
