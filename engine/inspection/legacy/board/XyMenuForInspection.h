/*
 * Lets code that knows only the XyMenuLink interface drive the board inspection run without
 * including the run's own headers. The overrides keep nothing between calls, so any instance gives
 * the same answers, and a change made by the scan shows in the next call.
 */
#pragma once
// The XY-table menu's, limit finder's, dual-line visit's and ruler
// teaching's view of the board inspection run, answered by the run's
// navigation, fiducials, per-device inspection and board line, the board
// description's blocks, types and odd parts, the lighting's sub-modes and
// the paste scales.

#include "engine/machineio/links/XyMenuLink.h"

// OddTypeData, std::string and std::array reach this header through XyMenuLink.h.
class XyMenuForInspection final : public XyMenuLink
{
public:
    int GotoView(int view) override;
    int SelectView(int view) override;
    int GotoNextView() override;
    int GotoPreviousView() override;
    int MoveToNextView() override;
    int ResnapCurrentView() override;
    int GotoPreviousType() override;
    int CurrentView() override;
    int ViewCount() override;
    int CurrentViewPosition(int* x, int* y) override;
    std::string CurrentTypeName() override;
    int GotoBlock(int number, const std::string& name) override;
    int GotoDevice(const std::string& name) override;
    int GotoDeviceOrType(const std::string& text) override;
    int GotoFiducialOfPanel(int n, int panel) override;
    int SetFiducial(int n, const char* remark) override;
    int InspectComponentNow() override;
    int InspectCurrentView() override;
    int SaveFrameImage(int mode, int colour) override;
    void SetViewportByMode(int mode) override;
    int SelectRowAtPosition(int x, int y) override;
    void SetBoardLine(int dx, int dy, int mode) override;
    int MachineToCad(int* cx, int* cy, int x, int y) override;
    void ShowBoardSummary() override;
    void StepLightingSubMode() override;
    int ShowBadPanels() override;
    int AutoWidthAdjust(int width) override;
    int ScaleUnitsMicrons() override;
    double PixelsToMicronsX(double pixels) override;
    double PixelsToMicronsY(double pixels) override;
    // Gives whole pixels with the fraction dropped, while the opposite conversions keep fractions.
    int MicronsToPixelsX(int microns) override;
    int MicronsToPixelsY(int microns) override;
    int HorizontalProfile(int x, int y, int n, int* out) override;
    int VerticalProfile(int x, int y, int n, int* out) override;
    // Fills at most eight measurements; the return value is the algorithm's own result.
    int InspectRulerBox(int x0, int y0, int x1, int y1, const std::string& name, int angle,
                        std::array<int, 8>& results) override;
    bool TypeExists(const std::string& name) override;
    // Models the new type on the one CurrentTypeName() gives, so that must be selected first.
    // Returns -1 when the type cannot be made, else the result of registering it.
    int CreateOddType(const std::string& name, const OddTypeData& data) override;
    int AddOddRuler(int x, int y, int width, int height, int angle,
                    const std::string& name) override;
    int SaveOddParts() override;
};
