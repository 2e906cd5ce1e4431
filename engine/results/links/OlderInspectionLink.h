#pragma once
// What the older results module asks of the older board inspection: the
// board's date and cycle time, its abort and inspection modes (the board scan
// answers these), and the entries of the older inspection that are not built
// yet: error names, the classification of a combined component, CAD rows,
// the placement (pyramid) statistics and the moves of the error navigation.
// Until an owner answers, each is the feature off, logged once: no error
// name, no classification (0), rows enabled and whole, nothing recorded,
// nothing moved.

#include "engine/frame/links/LinkSlot.h"

#include <optional>
#include <string>
#include <utility>

// A placement record of one location for the feeder (pyramid) statistics.
struct PyramidRecord
{
    std::string feeder;
    int x = 0;
    int y = 0;
    int skew = 0;
    int flags = 0;
    std::string type;
    std::string partNumber;
    std::string name;
    int area = 0;
    int height = 0;
    int volume = 0;
};

struct OlderInspectionLink
{
    virtual ~OlderInspectionLink() = default;

    // The board scan's own.
    // The board date and time: kind 1 with "_" for blanks, 2 the time, 3
    // the date, else whole ("31-Dec-1999 23:59:59" while none is set).
    virtual std::string BoardDateTimeText(int kind);
    virtual void SetBoardDateTimeNow();
    // Whole seconds since the board's start.
    virtual int CycleTime();
    // 0 running, 1 aborted, 2 aborted with re-initialisation.
    virtual int AbortState();
    // 0 and 1 "2D ONLY", 2 "2D + 3D", 3 "3D ONLY".
    virtual int InspectionMode();
    virtual bool FiducialFailContinued();
    // The 2-D paste report option.
    virtual bool PasteReport2D();
    // The page period of the board program ("t" line), at least 1.
    virtual int PagePeriod();

    // Not built yet.
    // The name of the lowest error bit of `flags` for the device type ("OK"
    // for none); empty while there are no error names.
    virtual std::string ErrorName(int flags, const std::string& type);
    // The names of every set bit ("[OK]" for none); empty likewise.
    virtual std::string ErrorMaskText(int flags, const std::string& type);
    // The error flags of a combined component's values.
    virtual int ClassifyCombined(const std::string& parent, const std::string& type,
                                 const int values[6]);
    virtual void PutNameAndTypeToRow(int row, const std::string& name, const std::string& type,
                                     int orientation);
    virtual bool IsRowEnabled(int row);
    // A whole component whose type is reported.
    virtual bool RowIsReportedComponent(int row);
    // The name of CAD row `row`; none without CAD rows.
    virtual std::optional<std::string> CadRowName(int row);
    virtual void AddPyramidRecord(const PyramidRecord& record);
    virtual void AccumulatePyramidData(double x, double y, double angle);
    virtual void SavePyramidReport(int boardCount);
    // The navigation shows a failure: table to the view, the row current,
    // the display centred on x.
    virtual void ShowFailure(int view, int row, int x);
    // The table back to its start position.
    virtual void ReturnToStart();
    // The centre between fiducials 1 and 2; none while not known.
    virtual std::optional<std::pair<int, int>> FiducialPairCentre();
    virtual int RepeatabilityTestMode();
    // The older code's current component; empty while none.
    virtual std::string CurrentComponentName();
    // The skew angle of an offset difference over a span (pixels x 100)
    // at the skew precision.
    virtual int SkewAngle(int difference, int span);
    // One orientation record's decision over a part's free-floating
    // polarity boxes: the reference box's value g and the rotated boxes'
    // values (-999 for a box not measured); *skew becomes the turned part's
    // skew when the record finds the part turned. > 0 when the record was
    // evaluated; 0 or less when it gives no result (also while nobody
    // answers).
    virtual int EvaluateFfpPolarity(int g, int r1, int r2, int r3, const std::string& type,
                                    int record, int* skew);

    // The operator's second look at the current location: lights set and
    // images snapped for it, the whole component or its current box
    // inspected again, the display centred on a point, the secondary
    // lighting application cleared.
    virtual void SetLightsAndSnapCurrent();
    virtual void InspectCurrentComponent();
    virtual void InspectCurrentBox();
    virtual void CentreDisplayOn(int x, int y);
    virtual void ClearSecondaryLighting();
    // Omits a CAD row in every panel.
    virtual void OmitRowInAllPanels(int row);
    // What the result charts read of the older inspection (not built yet):
    // its current mode letter ('p' while inspecting paste; 0 for none), the
    // shape of a CAD row (1 taller than wide, 2 wider, 3 square), its
    // option that takes only one offset of a paste row by that shape,
    // whether the board's views mix lighting kinds, and the current device
    // type's name.
    virtual char CurrentModeLetter();
    virtual int RowAspect(int row);
    virtual bool PasteAspectOption();
    virtual bool MixedLightingViews();
    virtual std::string CurrentDeviceTypeName();
    // A repeatability pass: the two fiducials located (the result, compared
    // with the fiducial correlation threshold) and the views scanned with
    // the board's command type (the scan's result). -1 while no board scan
    // answers.
    virtual int LocateTwoFiducials();
    virtual int FiducialCorrelationThreshold();
    virtual int ScanViews();
};

OlderInspectionLink& older_inspection_link();
LinkInstallation<OlderInspectionLink> install_older_inspection_link(OlderInspectionLink& link);
