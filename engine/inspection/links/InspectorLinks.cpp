/*
 * Keeps one slot for each of four inspector links, so an owner can install its own without
 * touching the others. The accessors and installers only forward to the slots; the answers given
 * before an installation are inline in the header.
 */
#include "engine/inspection/links/InspectorLinks.h"

namespace
{

// constinit has the slots initialised before any dynamic initialisation, so static constructors
// elsewhere can already reach them.
constinit LinkSlot<BoxResultLink> boxResultSlot;
constinit LinkSlot<ReportNumberLink> reportNumberSlot;
constinit LinkSlot<StoredImagesLink> storedImagesSlot;
constinit LinkSlot<ViewCountLink> viewCountSlot;

} // namespace

BoxResultLink& box_result_link()
{
    return boxResultSlot.Get();
}

ReportNumberLink& report_number_link()
{
    return reportNumberSlot.Get();
}

StoredImagesLink& stored_images_link()
{
    return storedImagesSlot.Get();
}

ViewCountLink& view_count_link()
{
    return viewCountSlot.Get();
}

LinkInstallation<BoxResultLink> install_box_result_link(BoxResultLink& link)
{
    return boxResultSlot.Install(link);
}

LinkInstallation<ReportNumberLink> install_report_number_link(ReportNumberLink& link)
{
    return reportNumberSlot.Install(link);
}

LinkInstallation<StoredImagesLink> install_stored_images_link(StoredImagesLink& link)
{
    return storedImagesSlot.Install(link);
}

LinkInstallation<ViewCountLink> install_view_count_link(ViewCountLink& link)
{
    return viewCountSlot.Install(link);
}
