// The slots of the image code's links to its neighbours.

#include "engine/image/links/AcquisitionLink.h"
#include "engine/image/links/ErrorImageServices.h"
#include "engine/image/links/ImageCalibrationLink.h"
#include "engine/image/links/OlderImageLinks.h"

namespace
{

// constinit demands constant initialisation, so the slots are ready before any dynamic initialiser
// runs. A static object in another source file can therefore install or fetch a link whatever the
// initialisation order. Giving a slot a constructor that needs run-time work would stop the build
// here.
constinit LinkSlot<AcquisitionLink> acquisitionSlot;
constinit LinkSlot<InspectionViewLink> inspectionViewSlot;
constinit LinkSlot<OlderImageServices> servicesSlot;
constinit LinkSlot<ErrorImageServices> errorImageSlot;
constinit LinkSlot<kyv::image::ImageCalibrationLink> calibrationSlot;

} // namespace

AcquisitionLink& acquisition_link()
{
    // Get yields a reference, so callers use the link without a null test.
    return acquisitionSlot.Get();
}

LinkInstallation<AcquisitionLink> install_acquisition_link(AcquisitionLink& link)
{
    // The link comes in by reference, so null cannot be installed. The returned handle stands for
    // this installation and belongs to the caller.
    return acquisitionSlot.Install(link);
}

InspectionViewLink& inspection_view_link()
{
    return inspectionViewSlot.Get();
}

LinkInstallation<InspectionViewLink> install_inspection_view_link(InspectionViewLink& link)
{
    return inspectionViewSlot.Install(link);
}

OlderImageServices& older_image_services()
{
    return servicesSlot.Get();
}

LinkInstallation<OlderImageServices> install_older_image_services(OlderImageServices& services)
{
    return servicesSlot.Install(services);
}

ErrorImageServices& error_image_services()
{
    return errorImageSlot.Get();
}

LinkInstallation<ErrorImageServices> install_error_image_services(ErrorImageServices& services)
{
    return errorImageSlot.Install(services);
}

kyv::image::ImageCalibrationLink& image_calibration_link()
{
    return calibrationSlot.Get();
}

LinkInstallation<kyv::image::ImageCalibrationLink>
install_image_calibration_link(kyv::image::ImageCalibrationLink& link)
{
    return calibrationSlot.Install(link);
}
