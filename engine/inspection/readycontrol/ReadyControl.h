#pragma once
// The end of the scan pipeline: receives every block of scan data, cuts the
// images of the CAD locations that are complete out of it into image
// containers and hands them to the ready queue, framed by the markers of the
// acquisition and of each acquisition point. One instance lives in the
// acquisition control, which initialises it, activates it around every
// acquisition and releases it. The block events run on the image source's
// processing thread; Initialise, Release and SetActive on the acquisition
// thread.

#include "engine/acquisition/ICPool.h"
#include "engine/acquisition/ImageContainer.h"
#include "engine/acquisition/ImageSource.h"
#include "engine/acquisition/camera/PerfTimer.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/acquisition/references/SurfaceReferences.h"
#include "engine/frame/config/ConfigSection.h"
#include "engine/inspection/CalibratedCoordinateSystemOracle.h"
#include "engine/inspection/readycontrol/ScanFileWriter.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class AcquisitionControlBase;
class AcquisitionPoint;
class AcquisitionUnit;
class CCameraViewConverter;
class CoordinateSystemOracle;
class ScanImageOracle;
struct Location;

// The rectangle a location is cut from, in scan pixels (x2, y2 inclusive).
struct ScanRoi
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    // The rows before the laser shift (ROI camera view cuts the extended rows
    // into an image of these).
    int plainY1 = 0;
    int plainY2 = 0;
};

class ReadyControl : public ProgressSink
{
public:
    static constexpr int kPoolSize = 2200;
    static constexpr int kPoolGrowthPercent = 10;
    static constexpr int kImagesPerContainer = 2;
    // The older code's scan-image folder holds 300 bytes.
    static constexpr std::size_t kMaxImagePath = 299;

    ReadyControl();
    ~ReadyControl() override;
    ReadyControl(const ReadyControl&) = delete;
    ReadyControl& operator=(const ReadyControl&) = delete;

    // The unit and the control it serves; set by the acquisition control
    // before Initialise (not owned).
    void SetOwners(AcquisitionUnit* unit, AcquisitionControlBase* control)
    {
        m_unit = unit;
        m_control = control;
    }

    // The "ReadyControl" section of the acquisition section. False for an
    // empty section, or (after all its work) without the unit's oracle.
    bool Initialise(ReadyQueue* queue, ConfigSectionPtr section);
    bool Release();
    // Start (true) or end (false) of an acquisition: the start marker, or the
    // flush, the end marker and the null entry. An acquisition ends once:
    // ending it again queues nothing.
    bool SetActive(bool active);
    bool IsEndQueued() const { return m_endQueued.load(); }
    // The marks of the run the queue hands over; none without a queue.
    RunMarks* Marks() const { return m_queue != nullptr ? &m_queue->Marks() : nullptr; }
    bool EnqueueMarker(ImageContainerType type);
    int GetContainersInUse();
    void SetScanSave(bool save, int mode, int count);
    bool GetScanSave(int& mode, int& count) const;
    void LoadCalibrationData();

    // One block of a scan (see ProgressSink).
    int ProgressEvent(ImageSource* source, int linesDone, int totalLines) override;

    static bool IsValidRoi(int width, int x1, int y1, int x2, int y2);
    // The location's CAD centre in the cut image, in pixels (CentreX,
    // CentreY of its image).
    void ComputeImageCentre(const Location& location, const AcquisitionPoint& point,
                            ScanImageOracle& scanOracle, int sourceX1, int sourceY1, int sourceY2,
                            int totalLines, bool useCameraView, bool applyCamViewToRoi,
                            double& centreX, double& centreY);
    // The ROI's outline (two rows and two columns, clipped to the image) in
    // grey 255, or 0 when the frame store is in colour mode.
    static void DrawRoi(unsigned char* image, int width, int height, const ScanRoi& roi,
                        unsigned char grey);

    // Settings (read by tests and the references).
    bool IsDrawRoi() const { return m_drawRoi; }
    bool IsImageSaveActive() const { return m_imageSave.load(); }
    bool IsDynamicAlign() const { return m_dynamicAlign; }
    const std::string& GetAlignmentMethod() const { return m_alignmentMethod; }
    double GetMaskLevel() const { return m_maskLevel; }
    double GetMaxWarpAngle() const { return m_maxWarpAngle; }
    bool IsConvertToCameraView() const { return m_convertToCameraView; }
    const std::string& GetImagePath() const { return m_imagePath; }
    int GetLastLinesDone() const { return m_lastLinesDone.load(); }

private:
    // What ProgressEvent reads once per block.
    struct BlockContext;
    enum class Completion
    {
        Complete,
        Incomplete,
        PassOver,
    };

    // The run's new-run mark (no queue: no run starts).
    bool NewRun() const { return m_queue != nullptr && m_queue->Marks().newRun.load(); }
    void MapToScan(ScanImageOracle& scanOracle, double& x, double& y);
    // Steps 3 to 6 of a location's geometry; false when it is passed over.
    Completion LocationRoi(const Location& location, BlockContext& block, ScanRoi& roi);
    bool IsComplete(const BlockContext& block, const ScanRoi& roi) const;
    ImageContainer* CutLocation(Location& location, BlockContext& block, const ScanRoi& roi);
    bool PanelOmitted(const Location& location) const;
    // The surface references and dynamic alignment of the block.
    void ComputeReferences(BlockContext& block);
    Completion ApplyAlignShift(BlockContext& block, Location& location, int index, ScanRoi& roi,
                               bool cameraView);
    double ReferenceLevelAt(BlockContext& block, const ScanRoi& roi);
    // The cutting loop over the point's locations from its resume position.
    void CutLocations(BlockContext& block, std::vector<Location*>& locations);
    void DrawTrainingRois(BlockContext& block, std::vector<Location*>& locations);
    void StartPoint(BlockContext& block);
    // False when the scan file could not be opened.
    bool SaveScanBlock(BlockContext& block);
    void WriteLocationList(BlockContext& block);
    // Empty (logged) when the board or scale name cannot be part of a path.
    std::string ScanFileName(const BlockContext& block);
    // Opens the scan's file for `rows` rows.
    bool OpenScanFile(BlockContext& block, int rows);

    ReadyQueue* m_queue = nullptr; // not owned
    ICPool m_pool;
    std::atomic<int> m_lastLinesDone{0};
    CoordinateSystemOracle* m_oracle = nullptr; // the unit's, not owned
    CalibratedCoordinateSystemOracle m_calibratedOracle{0, 0, 1};
    std::atomic<bool> m_imageSave{false};
    std::atomic<int> m_saveMode{0};
    std::atomic<int> m_saveCount{0};
    bool m_drawRoi = false;
    double m_maxWarpAngle;
    bool m_dynamicAlign = false;
    std::string m_alignmentMethod = "SortingMethod";
    double m_maskLevel = 0.75;
    bool m_useLaserNominalSurface = true;
    std::string m_imagePath;
    bool m_convertToCameraView = false;
    bool m_saveRepNumberWithScan = false;
    std::unique_ptr<CCameraViewConverter> m_converter;
    AcquisitionUnit* m_unit = nullptr;           // not owned
    AcquisitionControlBase* m_control = nullptr; // not owned

    // Cutting state shared by the events of a run.
    std::atomic<bool> m_busy{false};
    PerfTimer m_eventTimer;
    int m_drawIndex = 0;
    std::atomic<int> m_scanNumber{0};
    std::string m_boardName;
    int m_positionCount = 0;
    int m_blockLength = 0;
    bool m_hasPreviousStart = false;
    int m_previousStartX = 0;
    int m_previousStartY = 0;
    bool m_repeatPosition = false;
    SurfaceReferences m_references;
    ScanFileWriter m_scanFile;
    std::string m_scanFileName;
    int m_savedScanNumber = 0;
    // The end marker and null entry of this activation are queued.
    std::atomic<bool> m_endQueued{true};
};
