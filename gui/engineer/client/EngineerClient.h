#pragma once
// The engineering window's engine client: the engine calls the window makes
// that the start-up's client does not already make, in the GUI's own values.
// Each raises the run-time error of a failing call (error 91 while there is
// no engine object). Lists the engine sends of any length, or of the wrong
// kind, come back as what they hold: elements that are no text are empty
// texts, records that do not read keep their place with an empty name.

#include "gui/runtime/engine/EngineClient.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace gui
{

class EngineerClient final : public EngineClient
{
public:
    EngineerClient() = default;

    // IOptions: the board's inspection-parameter tags and their values,
    // index for index (the shorter list bounds both).
    struct ProXMLValues
    {
        QStringList tags;
        QStringList values;
    };
    ProXMLValues ProXML() const;
    bool PyramidFileEnabled() const;

    // IKT4: a request of the engine still running; stopping one (0: the
    // board inspection under way); the machine's application mode.
    bool IsAsychRequestRunning() const;
    void StopAsynchRequest(int requestId) const;
    void SetApplicationMode(int mode) const;
    // IBoard: the loaded board can be inspected (any non-zero answer).
    bool BoardReadyForInspection() const;
    // ICalibration: manual bare-board training; ended saving (0) or
    // dropping (1) the gathered data.
    bool BareBoardInspectedOnce() const;
    void ExitBareBoardTrainingMode(int abortValue) const;

    // IActionOnFailure: the display limit of failures; the passed or failed
    // locations of the last inspection with their error texts and groups
    // (by location alone, or with their device type as group), index for
    // index (missing texts are empty).
    int MaxErrorsForDisplay() const;
    // IBoard: the held board's verdict chosen by the user.
    void ForceBoardPass() const;
    void ForceBoardFailure() const;
    // IInspect: an inspection is running.
    bool InspectionRunning() const;
    struct InspectedLocation
    {
        QString name;
        QString error;
        QString group;
    };
    std::vector<InspectedLocation> InspectedList(bool grouped, bool failures) const;

    // IDisplay: the views the window asks the engine to draw.
    void DrawInspectionResults(bool drawResults, const QString& labelKind) const;
    void DrawErrorImages() const;
    void DisplayAllOfFrame() const;
    // IView.
    void GotoViewOfDeposits(const QString& location) const;

    // IDatabase: the results of a location (complete board) or of the last
    // single inspection; name in and out.
    struct ComponentResults
    {
        QString name;
        QString partNumber;
        QString deviceType;
        QString shape;
        QString feeder;
        int area = 0;    // presence, percent
        int height = 0;  // topOffset, micrometres
        int volume = 0;  // botOffset, percent
        int xOffset = 0; // horOffset, micrometres
        int yOffset = 0; // skew, micrometres
        QString error;   // the failed checks, each ended by "."
    };
    ComponentResults Results(const QString& name, bool wantCompleteBoard) const;
    QStringList UniqueDeviceTypes() const;

    // The board tree's lists. IDatabase: shapes and part numbers by trained
    // status, the part numbers of a shape, the locations of a shape and part
    // number. IAlgorithm: the primary algorithms (name and key letters) and
    // the device types of one algorithm.
    QStringList Shapes(int trainedStatus) const;
    QStringList PartNumbers(int trainedStatus) const;
    QStringList PartNumbersOfShape(const QString& shape) const;
    QStringList LocationsOfShapeAndPart(const QString& shape, const QString& partNumber) const;
    struct Algorithm
    {
        QString name;
        QString keyLetters;
    };
    std::vector<Algorithm> PrimaryAlgorithms() const;
    QStringList DeviceTypesOfAlgorithm(const QString& keyLetters) const;

    // IAlgorithm: the parameters of a device type and their values, aligned
    // one to one by position.
    struct Property
    {
        QString name;
        int category = 0;
    };
    std::vector<Property> AlgorithmProperties(const QString& deviceType) const;
    std::vector<QVariant> AlgorithmValues(const QString& deviceType) const;

    // The toolbar's commands (EngineerClientCommands.cpp).
    // IStage: the arrow keys and the display may move the table.
    void EnableXYTable(bool enable) const;
    // IInspect: the saved-image folder and inspecting its images; true when
    // the engine reports success.
    void SetImageDirectory(const QString& folder) const;
    QString ImageDirectory() const;
    bool InspectImage(const QString& file, const QString& refDes, bool modified) const;
    bool InspectImages(const QString& folder) const;
    void StartInspectAllBoard1AsGood(const QString& deviceType) const;
    void StartInspectAllBoard2AsBad(const QString& deviceType) const;
    // IDisplay: graphs and the zoom at a display point.
    void DrawStencilSkew() const;
    void DrawCompHistory(const QString& location, const QString& graph) const;
    void DrawPartNumHistory(const QString& partNumber) const;
    void ZoomAtPoint(int x, int y, int factor) const;
    // IImages: the displayed view saved.
    void SaveView() const;
    // IActionOnFailure: the location skipped from now on.
    void DeleteCurrentPermanently(const QString& location) const;
    // IDatabase: the part number of a location (the given one when the
    // engine leaves it), the type of a shape's part number, the changes kept.
    QString PartNumberAssociatedWithLocation(const QString& location,
                                             const QString& partNumber) const;
    QString PackagePartNumAlg(const QString& shape, const QString& partNumber) const;
    void CommitChangesToDatabase() const;
    // IBoard: the board program read again (with automatic bridging).
    void ReloadBoard(bool autoBridging) const;
    // ICalibration: the configuration file read again.
    void LoadConfigurationFile() const;
    // IView: the two-dimensional view information and going to a view.
    bool Has2dViewInformation() const;
    void GotoView(int view) const;
    // ICalibration: the laser-line positions of dual-lane set-up, and a
    // height calibration under way.
    void SetLinePosition(int line, int x, int y) const;
    void TestLinePositions(int line) const;
    bool IsHeightCalibrationActive() const;
    // The main display's points (EngineerClientDisplay.cpp), all in display
    // pixels. IStage: the location at a point of the board graphic; with any
    // request other than "LocationOnly" the engine also moves there.
    QString LocationOnBoardGraphic(int x, int y, const QString& request) const;
    // IDatabase: the location drawn at a camera-view point (empty: none);
    // jogging the camera onto a location.
    QString LocationAtPoint(int x, int y) const;
    void JogToComponentInCameraView(const QString& location, int designator) const;
    // IInspect: the threshold at a point of the threshold view.
    int Threshold(int x, int y) const;
    // IAlgorithm: the search area of a device type from the component's
    // centre and its top-left corner; the letters of an algorithm's key.
    void SetSearchComponentArea(const QString& location, const QString& type, QPoint centre,
                                QPoint topLeft) const;
    QString KeyLettersForAlgorithm(const QString& type) const;
    // IInspect: showing a saved image.
    void DisplayImage(const QString& file) const;

    // The add-location window and the wind chart (EngineerClientInsert.cpp).
    // IDatabase: the location names by trained status.
    QStringList Locations(int trainedStatus) const;
    // IDisplay: the wind chart of the stored results.
    void DrawWindChart() const;
    // IDisplay: the wind chart played over report files from start on; its
    // request id, -1 when refused.
    int StartAnimatedWindChart(int start, int length, int iterations) const;
    // ICad: the insertion box drawn at a display point; a new deposit.
    void MarkInsertLocation(int x, int y, int sizeX, int sizeY, int angle) const;
    struct NewDeposit
    {
        int x = 0;
        int y = 0;
        int orientation = 0;
        QString name;
        QString deviceType;
        QString partNumber;
        QString feeder;
        QString shape;
        bool allPanels = false;
        bool createPart = false;
    };
    void InsertRefDes(const NewDeposit& deposit) const;
};

} // namespace gui
