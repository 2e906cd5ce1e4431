#pragma once
// ResultOverlay: draws inspection plans and results as overlay graphics on
// an engine display: the plan's scan paths and frame points, the CAD
// locations each point covers, the current panel's fiducials, a legend, the
// rectification mode, a field-of-view box, one location zoomed in its
// neighbourhood, and per-location results coloured by defect kind with the
// mean placement offsets.
//
// Board positions reach the display through the display oracle, whose inner
// system is display pixels; DrawPlan and DrawLocationInPlan make it. CAD
// positions pass the calibrated oracle first. The display's Y runs the
// other way: a display y is drawn at 576 - y (576 x zoom - y for locations,
// fiducials and the field of view).
//
// Several overlays draw into the one engine display from different threads;
// an overlay takes no lock and keeps no state between calls but its display
// oracle, its legend flag and its colours.

#include "engine/inspection/CalibratedCoordinateSystemOracle.h"
#include "engine/inspection/CoordinateSystemOracle.h"

#include <memory>
#include <string>

class AcquisitionPlan;
class BoardInfo;
class AcquisitionPoint;
class CBaseDisplay;
struct Location;

class ResultOverlay
{
public:
    // The flag bits of each defect kind in a location's result.
    static constexpr unsigned kAreaBits = 0x01 | 0x10;
    static constexpr unsigned kHeightBits = 0x20 | 0x40;
    static constexpr unsigned kVolumeBits = 0x80 | 0x100;
    static constexpr unsigned kOffsetXBits = 0x400 | 0x02;
    static constexpr unsigned kOffsetYBits = 0x800 | 0x04;
    static constexpr unsigned kBridgeBits = 0x200;
    // The palette entry of location boxes that are neither cyan nor yellow.
    static constexpr int kLocationBoxColour = 175;

    // On the engine's display (the one the frame published; none when the
    // frame has no display yet).
    ResultOverlay();
    // On the given display (not owned; may be null).
    explicit ResultOverlay(CBaseDisplay* display);
    virtual ~ResultOverlay();
    ResultOverlay(const ResultOverlay&) = delete;
    ResultOverlay& operator=(const ResultOverlay&) = delete;

    // pathMode 1 draws the scan paths and frame points; locationName is a
    // location's name, or a text beginning with "RefDes" for all of them;
    // a non-zero boxStyle draws location boxes in cyan (else in colour 175)
    // and 1 or more also the field of view. False without plan or display,
    // or when the board's first panel has no rectangle.
    virtual bool DrawPlan(const AcquisitionPlan* plan, bool drawResults, int pathMode,
                          const std::string& locationName, int boxStyle, bool clearFirst,
                          double zoom);
    // A 12 x 12 box round the point's start (red with diagonals when
    // highlighted, else white). False without a display.
    virtual bool DrawPointMarker(const AcquisitionPoint* point, bool highlighted);
    // The location's box in the colour of its defects (filled when asked),
    // with the Good/Bad legend the first time. False without a display.
    virtual bool DrawLocationResult(const Location* location, unsigned errorFlags, bool filled);
    // True when there is a display and its refresh succeeds.
    virtual bool Refresh();
    // The named location of the plan, highlighted at the centre of the
    // viewport among the plan's locations within 30000 microns of it. False
    // without plan, display or such a location, or for an empty viewport.
    virtual bool DrawLocationInPlan(const AcquisitionPlan* plan, const std::string& locationName,
                                    int viewportX1, int viewportY1, int viewportX2, int viewportY2,
                                    bool clearFirst);
    // Reads the six error colours from the GUI settings (255 when missing)
    // as display colour indices.
    virtual void LoadColours();

    // The results store's locations (all of them, or only the named one,
    // filled) and the mean placement offsets line. False without a display,
    // without the engine's display or without a results store.
    bool DrawResults(const std::string& locationName);
    // Red boxes round the marker position, a frame's size in board units.
    bool DrawFieldOfView(double zoom);

    // The CAD overlay's shift in table microns (y upwards), added to every
    // CAD position (location boxes, fiducials) after calibration: a CAD
    // verification lines the CAD up with the image this way. 0, 0 until set.
    void SetCadOffset(double dxMicrons, double dyMicrons)
    {
        m_cadOffsetX = dxMicrons;
        m_cadOffsetY = dyMicrons;
    }

    void SetMarkerPosition(double x, double y)
    {
        m_markerX = x;
        m_markerY = y;
    }
    CBaseDisplay* GetDisplay() const { return m_display; }
    // Null until DrawPlan or DrawLocationInPlan made one.
    CoordinateSystemOracle* GetDisplayOracle() const { return m_displayOracle.get(); }

    int HeightErrorColour() const { return m_heightColour; }
    int AreaErrorColour() const { return m_areaColour; }
    int VolumeErrorColour() const { return m_volumeColour; }
    int XErrorColour() const { return m_xColour; }
    int YErrorColour() const { return m_yColour; }
    int BridgeErrorColour() const { return m_bridgeColour; }

    // y + the laser line's offset from the camera image's centre row, in
    // whole microns (0 without a frame store).
    static int LaserCorrectionMicrons();

private:
    struct DisplayPoint
    {
        double x;
        double y;
    };
    struct BoardRect
    {
        double x1;
        double y1;
        double x2;
        double y2;
    };
    struct DisplayRect
    {
        int x1;
        int y1;
        int x2;
        int y2;
    };

    // Table position (laser-corrected when asked) or CAD position to display.
    DisplayPoint TableToDisplay(double x, double y);
    DisplayPoint CadToDisplay(double x, double y);
    // The location's ROI (centre +- half size, grown by `margin` microns)
    // in the calibrated system, and on the display with y drawn at
    // `flipY` - y, corners ordered.
    BoardRect CalibratedRoi(const Location& location, int margin);
    DisplayRect ToDrawn(const BoardRect& calibrated, double flipY);
    DisplayRect LocationRect(const Location& location, int margin, double flipY);
    void DrawRect(const DisplayRect& rect, int grow);
    void ReplaceDisplayOracle(double offsetX, double offsetY, double scale);
    void ClearOverlayAndImage();
    int ErrorColour(unsigned errorFlags) const;
    void DrawLocationBoxes(const AcquisitionPoint& point, const BoardInfo* board, int boxStyle,
                           double zoom, bool& modeShown, bool& bridgingLegendShown);
    void DrawRectificationMode();
    void DrawFiducials(const AcquisitionPlan& plan, double zoom);
    void DrawSearchWindow(const AcquisitionPlan& plan, const std::string& locationName,
                          double zoom);
    bool LocationOnInspectedPanel(const Location& location, const BoardInfo* board) const;

    std::unique_ptr<CoordinateSystemOracle> m_displayOracle;
    bool m_legendDrawn = false;
    CBaseDisplay* m_display = nullptr;
    int m_heightColour = 1;
    int m_areaColour = 1;
    int m_volumeColour = 1;
    int m_xColour = 1;
    int m_yColour = 1;
    int m_bridgeColour = 1;
    double m_markerX = 0.0;
    double m_markerY = 0.0;
    double m_cadOffsetX = 0.0;
    double m_cadOffsetY = 0.0;
    // The engine's common (identity) system and its calibrated system;
    // neither keeps state of its own, so each overlay holds its pair.
    CoordinateSystemOracle m_commonOracle;
    CalibratedCoordinateSystemOracle m_calibratedOracle{0, 0, 1};
    CoordinateSystemOracle m_identityOracle;
};
