#pragma once
// The IDisplay implementation object (interface place 3): snaps camera
// images into the engine's display image, clears, zooms and fits it, draws
// the board layout and the inspection results over it, runs the pseudo-live
// view and the animated wind chart as asynchronous requests, keeps the box
// count of the 2-D CAD verification and hands out the defect texts, codes
// and colours. The display image is the shared surface the GUI shows.

#include "Veskor/IDisplayOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"
#include "engine/cominterfaces/stage/DisplayToTable.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class CIDisplay : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IDisplayOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    // The GUI names its console list box; console lines reach the GUI as
    // ConsoleLine events, so nothing more is done.
    int SetListBox(int listBox) override;
    // A new frame of the frame store on the display. Other engine code
    // calls it after a table or lighting change.
    int Snap() override;
    // The colour form: three pictures under the three lightings.
    int ThreeColourSnap() override;
    int Clear() override;
    int DrawBoardLayout(int NumOfBox) override;
    int StartPsuedoLive(int* requestId, CRequestGuard& admission) override;
    int Zoom(int factor) override;
    // Zooms onto the current component; the factor is not used.
    int ZoomCurrentLocation(int factor) override;
    // With a stage object the table moves to the point and snaps again;
    // then the zoom.
    int ZoomAtPoint(int x, int y, int factor) override;
    int DisplayAllOfFrame() override;
    int DrawInspectionResults(bool DrawResults, const std::string& RefDes) override;
    int DrawErrorImages() override;
    int DrawWindChart() override;
    int StartAnimatedWindChart(int Start, int Length, int iterations, int* requestId,
                               CRequestGuard& admission) override;
    int DrawBullsEyeCharts() override;
    // A count other than 0 starts a verification: the CAD overlay's offset
    // starts again from 0, 0.
    int CADVerification2D(int NumOfBox) override;
    // History graphs of the last reports; GraphType is not used (all three
    // graphs are drawn).
    int DrawCompHistory(const std::string& RefDes, const std::string& GraphType) override;
    int DrawStencilSkew() override;
    // RefDes carries a part number.
    int DrawPartNumHistory(const std::string& RefDes) override;
    int GetErrorStrings(std::vector<std::string>* errorString, std::vector<std::int32_t>* errorCode,
                        std::vector<std::int32_t>* ErrorColour) override;

    // The zoom the two zoom methods share: 1 undoes a zoom onto the current
    // component and shows the image at zoom 1; 2 and 4 zoom on the image
    // centre; any other value shows zoom 1 from the image origin.
    void ApplyZoom(int factor);
    // While not 0 the stage's moves shift the CAD overlay instead of the
    // table.
    int CadVerificationBoxes() const { return m_nCADVerificationBoxes.load(); }
    // The CAD overlay's offset the stage's steps made, as table microns (y
    // upwards) the layout boxes are drawn with: 0, 0 while no verification
    // runs.
    kyv::cominterfaces::TablePoint CadOverlayShift() const;

    // The request bodies, run on a worker thread.
    static void StartPsuedoLiveRequest(CAsynchRequest& request);
    static void StartAnimatedWindChartRequest(CAsynchRequest& request);

private:
    std::atomic<std::int32_t> m_nCADVerificationBoxes{0};
};

// The request of the animated wind chart.
class CWindChartRequest : public CAsynchRequest
{
public:
    int start = 0;
    int length = 0;
    int iterations = 0;
    int chartMode = 10;
};
