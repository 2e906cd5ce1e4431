/*
 * Sets up the ready control from its configuration and brackets each acquisition with markers in
 * the ready queue. Initialise copies the settings, loads the calibration and fetches the unit's
 * oracle, without which ProgressEvent refuses blocks. SetActive then opens and closes an
 * acquisition through EnqueueMarker, which draws its containers from the same pool as the images.
 * The scan-save state is kept both in members and in the shared theImageSaveSettings, so the two
 * have to change together.
 */
#include "engine/inspection/readycontrol/ReadyControl.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/queue/ReadyQueue.h"
#include "engine/frame/config/InspUnitConfigFile.h"
#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/frame/legacy/config/DataFileNames.h"
#include "engine/image/CameraViewConverter.h"
#include "engine/inspection/acquisitioncontrol/AcquisitionUnit.h"
#include "engine/inspection/links/CalibrationFilesLink.h"
#include "engine/paste/calibration/CalibrationObjects.h"

#include <cstring>
#include <numbers>

namespace
{

constexpr char kStem[] = "ReadyControl";

} // namespace

ReadyControl::ReadyControl()
    : m_pool(kPoolSize, kPoolGrowthPercent, kImagesPerContainer),
      m_maxWarpAngle(std::numbers::pi / 60)
{
}

ReadyControl::~ReadyControl() = default;

bool ReadyControl::Initialise(ReadyQueue* queue, ConfigSectionPtr section)
{
    UnitLogInfo(kStem, "Initialising ReadyControl");
    if (!section)
        return false;
    const ReadyControlSettings settings = ReadReadyControlSettings(section);
    m_drawRoi = settings.drawROI;
    if (m_drawRoi)
        UnitLogInfo(kStem, "WARNING DrawROI is enabled (it normally shouldn't be)");
    // Without this section the conversion flag keeps its earlier value.
    if (ConfigSectionPtr processing =
            section->GetSection("/Config/InspectionUnit/Inspection/ImageProcessing"))
        m_convertToCameraView = ReadImageProcessingSettings(processing).convertToCameraView;
    if (settings.imageSaveSection)
    {
        bool active = settings.imageSaveActive;
        std::string path = settings.imageSavePath;
        m_saveRepNumberWithScan = settings.saveRepNumberWithScan;
        if (path.size() > kMaxImagePath)
        {
            // The older code's folder field cannot hold it: no scan is saved
            // under a path cut short.
            UnitLogError(kStem, "ImageSave Path is longer than " + std::to_string(kMaxImagePath) +
                                    " characters: " + path);
            active = false;
            path.clear();
        }
        m_imagePath = path;
        m_imageSave = active;
        // strncpy fills the rest of its count with zeros, so nothing of an earlier, longer path is
        // left behind a shorter one.
        std::strncpy(theImageSaveSettings->scanImageFolder, path.c_str(),
                     ImageSaveSettings::kFolderRoom - 1);
        theImageSaveSettings->saveMode = 0;
        theImageSaveSettings->saveOn = active ? 1 : 0;
        UnitLogInfo(kStem, active ? "ImageSave is enabled, will save images to " + path
                                  : std::string("ImageSave is disabled"));
    }
    m_queue = queue;
    create_calibration_objects(section);
    LoadCalibrationData();
    calibration_files_link().LoadAreaCalibration("Paste_2D_Calibration_Data.txt");
    m_dynamicAlign = settings.dynamicAlign;
    // The setting is in hundredths of a degree: 300 becomes 3 degrees, about 0.0524 radians.
    m_maxWarpAngle = settings.maxWarpAngleDegBy100 * 0.01 * std::numbers::pi / 180;
    m_alignmentMethod = "SortingMethod";
    m_maskLevel = 0.75;
    // Any configured name other than SortingMethod selects Histogram, a misspelt one included. The
    // choice takes effect only with dynamic alignment on; otherwise the SortingMethod default set
    // above stands.
    const std::string method =
        settings.dynamicAlignMethod == "SortingMethod" ? "SortingMethod" : "Histogram";
    m_useLaserNominalSurface = settings.useLaserNominalSurface;
    if (m_dynamicAlign)
    {
        m_alignmentMethod = method;
        // Percentages outside 1 to 75 are ignored: 60 gives 0.6, while 0 or 80 leaves the level at
        // 0.75.
        if (settings.maskLevelPercentage >= 1 && settings.maskLevelPercentage <= 75)
            m_maskLevel = settings.maskLevelPercentage / 100.0;
    }
    m_converter = std::make_unique<CCameraViewConverter>();
    m_converter->Update();
    m_oracle = m_unit ? m_unit->GetOracle() : nullptr;
    return m_oracle != nullptr;
}

bool ReadyControl::Release()
{
    UnitLogInfo(kStem, "Releasing ReadyQueue");
    // ProgressEvent tests this pointer before each update, so a released control has no converter
    // to refresh. The queue and the pool are left as they are.
    m_converter.reset();
    return true;
}

bool ReadyControl::SetActive(bool active)
{
    m_lastLinesDone = 0;
    m_scanNumber = 0;
    UnitLogInfo(kStem, "SetActive active=" + std::to_string(active ? 1 : 0));
    if (active)
    {
        if (const int inUse = GetContainersInUse(); inUse != 0)
            UnitLogInfo(kStem, std::to_string(inUse) + " image containers are still in use");
        m_eventTimer = PerfTimer();
        // Arms the end again before the start marker goes out; without this the matching
        // SetActive(false) would queue nothing.
        m_endQueued = false;
        UnitLogInfo(kStem, "Enquing AcquisitionStartMarker");
        EnqueueMarker(AcquisitionStartMarker);
        return true;
    }
    // The end can be asked for by the last block event and by the control, on different threads.
    // The atomic exchange lets one of them through. The flag starts out true, so ending before any
    // start queues nothing either.
    if (m_endQueued.exchange(true))
        return true;
    if (m_queue)
        m_queue->Flush();
    UnitLogInfo(kStem, "Enqueuing AcquisitionEndMarker");
    EnqueueMarker(AcquisitionEndMarker);
    // The null entry goes in last, behind the end marker, since it tells the consumer that nothing
    // more follows.
    if (m_queue)
        m_queue->Enqueue(nullptr);
    UnitLogInfo(kStem, "Enqueued NULL to signal end of acquisition");
    return true;
}

// Returns true on every path, so an empty pool shows only in the log. A marker the queue does not
// take goes back to the pool.
bool ReadyControl::EnqueueMarker(ImageContainerType type)
{
    ImageContainer* marker = m_pool.Get();
    if (!marker)
    {
        UnitLogInfo(kStem, "EnqueueMarker() - No ImageContainer");
        return true;
    }
    marker->type = type;
    if (!m_queue || !m_queue->Enqueue(marker))
        m_pool.Return(marker);
    return true;
}

int ReadyControl::GetContainersInUse()
{
    return m_pool.GetSize() - m_pool.FreeCount();
}

void ReadyControl::SetScanSave(bool save, int mode, int count)
{
    m_saveMode = mode;
    theImageSaveSettings->saveMode = mode;
    m_saveCount = count;
    // A count of zero or less switches saving off even when save is true, though mode and count
    // are still stored for GetScanSave.
    const bool on = save && count > 0;
    m_imageSave = on;
    theImageSaveSettings->saveOn = on ? 1 : 0;
}

bool ReadyControl::GetScanSave(int& mode, int& count) const
{
    mode = m_saveMode;
    count = m_saveCount;
    return m_imageSave;
}

void ReadyControl::LoadCalibrationData()
{
    // Only under the product's own registry root.
    if (IsNonDefaultRegistryRoot())
        return;
    const CameraViewSettings view = m_unit ? m_unit->GetCameraView() : CameraViewSettings{};
    std::string file = "Paste_3D_Calibration_Data";
    int kind = 0;
    // The same split as the scan and ROI camera views of a block event. With ROI camera view the
    // file is Paste_3D_Calibration_Data_ROI.txt and the kind 2; without camera view the name has
    // no suffix and the kind is 0.
    if (view.useCameraViewRepresentation && !view.applyCamViewToROI)
    {
        file += "_Scan";
        kind = 1;
    }
    else if (view.useCameraViewRepresentation && view.applyCamViewToROI)
    {
        file += "_ROI";
        kind = 2;
    }
    calibration_files_link().LoadHeightCalibration(file + ".txt", kind);
}
