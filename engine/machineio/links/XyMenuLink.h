#pragma once
// What the XY-table engineering menu, the limit finder, the dual-line visit
// and the odd-part ruler teaching ask of the board inspection run and the
// board description above the machine I/O: view, fiducial, block and device
// moves, the current view, the row under the mouse, the frame image, the
// viewport, the board line, the paste scales' unit conversions, the
// per-device inspection and the odd-parts database. The inspection library
// installs its own link; until then every move and look-up is refused (-1,
// logged once per operation), the scales are in microns at one micron a
// pixel and the board has no views.

#include "engine/frame/links/LinkSlot.h"

#include <array>
#include <string>

struct XyMenuLink
{
    virtual ~XyMenuLink() = default;

    // View navigation: the view moved to or selected, or -1.
    virtual int GotoView(int view);
    virtual int SelectView(int view);
    virtual int GotoNextView();
    virtual int GotoPreviousView();
    virtual int MoveToNextView();
    virtual int ResnapCurrentView();
    virtual int GotoPreviousType();
    // The current view (0-based; -1 before the first) and the board's views.
    virtual int CurrentView();
    virtual int ViewCount();
    // The current view's table position; -1 when there is none.
    virtual int CurrentViewPosition(int* x, int* y);
    // The current device type's name (empty when none).
    virtual std::string CurrentTypeName();

    // Blocks, devices and fiducials: 0 or 1 when moved, -1 when refused.
    virtual int GotoBlock(int number, const std::string& name);
    virtual int GotoDevice(const std::string& name);
    virtual int GotoDeviceOrType(const std::string& text);
    virtual int GotoFiducialOfPanel(int n, int panel);
    // Teaches fiducial n at the current table position.
    virtual int SetFiducial(int n, const char* remark);

    virtual int InspectComponentNow();
    virtual int InspectCurrentView();
    virtual int SaveFrameImage(int mode, int colour);
    virtual void SetViewportByMode(int mode);
    // Selects the CAD row under the image point.
    virtual int SelectRowAtPosition(int x, int y);
    // The dual-line offsets of the inspection run (dx, dy, mode).
    virtual void SetBoardLine(int dx, int dy, int mode);
    // A table point in CAD hundredths of a micron; -1 without a board.
    virtual int MachineToCad(int* cx, int* cy, int x, int y);
    virtual void ShowBoardSummary();
    // The lighting's next sub-mode, the board's bad panels and the conveyor
    // width change prompt.
    virtual void StepLightingSubMode();
    virtual int ShowBadPanels();
    virtual int AutoWidthAdjust(int width);

    // The paste scales: 1 when the scales are in microns.
    virtual int ScaleUnitsMicrons();
    virtual double PixelsToMicronsX(double pixels);
    virtual double PixelsToMicronsY(double pixels);
    virtual int MicronsToPixelsX(int microns);
    virtual int MicronsToPixelsY(int microns);

    // The ruler teaching: profiles of 13 samples around an image point, the
    // per-device inspection of a box (its eight results), and the type and
    // odd-parts database.
    virtual int HorizontalProfile(int x, int y, int n, int* out);
    virtual int VerticalProfile(int x, int y, int n, int* out);
    virtual int InspectRulerBox(int x0, int y0, int x1, int y1, const std::string& name, int angle,
                                std::array<int, 8>& results);
    virtual bool TypeExists(const std::string& name);
    // Creates the new type from the current (similar) library type, zeroes
    // its parameters and registers it as an odd type with its data and the
    // remark "Newly Created"; -1 when it cannot be made.
    struct OddTypeData
    {
        int angle = 0;
        int report = 1;
        int xOffset = 0;
        int yOffset = 0;
    };
    virtual int CreateOddType(const std::string& name, const OddTypeData& data);
    virtual int AddOddRuler(int x, int y, int width, int height, int angle,
                            const std::string& name);
    virtual int SaveOddParts();
};

XyMenuLink& xy_menu_link();
LinkInstallation<XyMenuLink> install_xy_menu_link(XyMenuLink& link);
