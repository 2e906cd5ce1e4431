/*
 * Supplies the menu link's fallback answers and the slot for the link that replaces them.
 * Operations such as moves, teaching, inspection and saving report through FEATURE_OFF, and those
 * with a result return -1. Simple questions get neutral answers without a report: no current view,
 * no views, no type name and scales of one to one.
 */
#include "engine/machineio/links/XyMenuLink.h"

#include "engine/frame/links/FeatureOff.h"

// Fixes the first two arguments, so the refusals in this code differ only in the operation text.
#define FEATURE_OFF(what) KYV_FEATURE_OFF("xytable menu", "machineio", what)

namespace
{

constinit LinkSlot<XyMenuLink> menuSlot;

} // namespace

int XyMenuLink::GotoView(int)
{
    FEATURE_OFF("view moves");
    return -1;
}
int XyMenuLink::SelectView(int)
{
    FEATURE_OFF("view selection");
    return -1;
}
// Passes the same text as GotoView, GotoPreviousView and MoveToNextView, so the text alone does
// not tell which of them was called.
int XyMenuLink::GotoNextView()
{
    FEATURE_OFF("view moves");
    return -1;
}
int XyMenuLink::GotoPreviousView()
{
    FEATURE_OFF("view moves");
    return -1;
}
int XyMenuLink::MoveToNextView()
{
    FEATURE_OFF("view moves");
    return -1;
}
int XyMenuLink::ResnapCurrentView()
{
    FEATURE_OFF("view snaps");
    return -1;
}
int XyMenuLink::GotoPreviousType()
{
    FEATURE_OFF("type moves");
    return -1;
}
int XyMenuLink::CurrentView()
{
    return -1;
}
// Agrees with CurrentView's -1: a loop over the views runs zero times.
int XyMenuLink::ViewCount()
{
    return 0;
}
// The two outputs are not written, so a caller must test for -1 before reading them.
int XyMenuLink::CurrentViewPosition(int*, int*)
{
    FEATURE_OFF("view positions");
    return -1;
}
std::string XyMenuLink::CurrentTypeName()
{
    return {};
}
int XyMenuLink::GotoBlock(int, const std::string&)
{
    FEATURE_OFF("block moves");
    return -1;
}
int XyMenuLink::GotoDevice(const std::string&)
{
    FEATURE_OFF("device moves");
    return -1;
}
int XyMenuLink::GotoDeviceOrType(const std::string&)
{
    FEATURE_OFF("device moves");
    return -1;
}
int XyMenuLink::GotoFiducialOfPanel(int, int)
{
    FEATURE_OFF("fiducial moves");
    return -1;
}
int XyMenuLink::SetFiducial(int, const char*)
{
    FEATURE_OFF("fiducial teaching");
    return -1;
}
int XyMenuLink::InspectComponentNow()
{
    FEATURE_OFF("component inspection");
    return -1;
}
int XyMenuLink::InspectCurrentView()
{
    FEATURE_OFF("view inspection");
    return -1;
}
int XyMenuLink::SaveFrameImage(int, int)
{
    FEATURE_OFF("frame image saving");
    return -1;
}
// Neither reported nor refused, as the caller gets no result to test.
void XyMenuLink::SetViewportByMode(int) {}
int XyMenuLink::SelectRowAtPosition(int, int)
{
    FEATURE_OFF("row selection");
    return -1;
}
void XyMenuLink::SetBoardLine(int, int, int)
{
    FEATURE_OFF("board line");
}
// On refusal the CAD outputs keep whatever the caller had in them.
int XyMenuLink::MachineToCad(int*, int*, int, int)
{
    FEATURE_OFF("CAD conversion");
    return -1;
}
void XyMenuLink::ShowBoardSummary()
{
    FEATURE_OFF("board summary");
}
void XyMenuLink::StepLightingSubMode()
{
    FEATURE_OFF("lighting sub-modes");
}
int XyMenuLink::ShowBadPanels()
{
    FEATURE_OFF("bad panels");
    return -1;
}
int XyMenuLink::AutoWidthAdjust(int)
{
    FEATURE_OFF("conveyor width");
    return -1;
}
int XyMenuLink::ScaleUnitsMicrons()
{
    return 1;
}
double XyMenuLink::PixelsToMicronsX(double pixels)
{
    return pixels;
}
double XyMenuLink::PixelsToMicronsY(double pixels)
{
    return pixels;
}
int XyMenuLink::MicronsToPixelsX(int microns)
{
    return microns;
}
int XyMenuLink::MicronsToPixelsY(int microns)
{
    return microns;
}
// No samples are written to the output buffer, and the same holds for VerticalProfile.
int XyMenuLink::HorizontalProfile(int, int, int, int*)
{
    FEATURE_OFF("image profiles");
    return -1;
}
int XyMenuLink::VerticalProfile(int, int, int, int*)
{
    FEATURE_OFF("image profiles");
    return -1;
}
// The results array is left as it was passed in, so its values mean nothing after -1.
int XyMenuLink::InspectRulerBox(int, int, int, int, const std::string&, int, std::array<int, 8>&)
{
    FEATURE_OFF("ruler measurement");
    return -1;
}
// False for every name, so a check for duplicates finds none and the refusal comes from
// CreateOddType.
bool XyMenuLink::TypeExists(const std::string&)
{
    return false;
}
int XyMenuLink::CreateOddType(const std::string&, const OddTypeData&)
{
    FEATURE_OFF("odd-part types");
    return -1;
}
int XyMenuLink::AddOddRuler(int, int, int, int, int, const std::string&)
{
    FEATURE_OFF("odd-part rulers");
    return -1;
}
int XyMenuLink::SaveOddParts()
{
    FEATURE_OFF("odd-parts file");
    return -1;
}

XyMenuLink& xy_menu_link()
{
    return menuSlot.Get();
}

LinkInstallation<XyMenuLink> install_xy_menu_link(XyMenuLink& link)
{
    return menuSlot.Install(link);
}
