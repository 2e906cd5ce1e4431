/*
 * Prepares the camera source and switches it between single frames and encoder scans. Initialise
 * reads the settings, sets the camera window and pixel precision, stores the nominal laser row and
 * allocates the scan buffer. SetMode then builds the 3-D channel on that buffer and starts the
 * processing thread, or goes back to 2-D and stops the thread. The hand-over block is shared with
 * the grabber's callback, so it is created and destroyed under theGrabCallbackMutex.
 */
#include "engine/acquisition/camera/EuresysImageSource.h"

#include "engine/acquisition/UnitLog.h"
#include "engine/acquisition/camera/CallbackBlock.h"
#include "engine/acquisition/camera/ScanState.h"
#include "engine/acquisition/grabber/EuresysFS.h"
#include "engine/acquisition/links/AcquisitionLinks.h"
#include "engine/acquisition/profile/LaserNominalRow.h"
#include "engine/acquisition/profile/PixelPrecision.h"
#include "engine/frame/config/InspUnitConfigPaths.h"
#include "engine/frame/config/InspUnitConfigSettings.h"
#include "engine/frame/links/InspectionUnitLink.h"
#include "engine/frame/log/Console.h"
#include "engine/frame/startup/GlobalInfo.h"

#include <cmath>
#include <limits>
#include <new>

namespace
{

constexpr char kStem[] = "EuresysImageSource";

} // namespace

EuresysImageSource::EuresysImageSource(CEuresysFS* frameStore) : m_givenFrameStore(frameStore) {}

EuresysImageSource::~EuresysImageSource()
{
    // The processing thread works on this object and must have ended before any member goes.
    // Clearing the global pointer under the mutex then waits for a running callback, and later
    // callbacks find no source.
    StopProcessingThread();
    std::lock_guard lock(theGrabCallbackMutex);
    EuresysImageSource* self = this;
    theEuresysImageSource.compare_exchange_strong(self, nullptr);
}

// A frame store given to the constructor takes precedence over the global one. The result is null
// when there is no global info or its frame store is of another type.
CEuresysFS* EuresysImageSource::FrameStore() const
{
    if (m_givenFrameStore)
        return m_givenFrameStore;
    CGlobalInfo* info = TheGlobalInfo();
    return info ? dynamic_cast<CEuresysFS*>(info->GetFrameStore()) : nullptr;
}

bool EuresysImageSource::ReadSettings(ConfigSectionPtr section)
{
    const ImageSourceSettings settings = ReadImageSourceSettings(section);
    m_width = settings.width;
    m_bufferLength = settings.bufferLength;
    CEuresysFS* fs = FrameStore();
    const int frameHeight = fs ? fs->GetFullHeight() : 1024;
    // Without a band of its own the laser band is 32 rows in the middle of
    // the frame, the laser a third of the band above its end.
    m_bandYStart = settings.bandYStart.value_or((frameHeight - 32) / 2);
    m_bandYEnd = settings.bandYEnd.value_or(m_bandYStart + 31);
    m_laserNominalY =
        settings.laserNominalY.value_or(m_bandYEnd - (m_bandYEnd - m_bandYStart + 1) / 3);
    m_surfaceLength = settings.surfaceLength;
    m_saveScan = settings.saveScan;
    m_imageSaveActive = false;
    if (CGlobalInfo* info = TheGlobalInfo())
        if (ConfigSectionPtr config = info->GetConfigPointer())
            if (ConfigSectionPtr save = config->GetSection(kImageSaveSection))
                m_imageSaveActive = save->GetBoolValue("Active", false);
    m_manualOverride = settings.manualOverideIntAndROI;
    m_negateImageWithLut = settings.negateImageWithLUT;
    m_exactLength = true;
    // A width or buffer length of -1 makes Initialise fail.
    return m_width != -1 && m_bufferLength != -1;
}

bool EuresysImageSource::SetUpWindow()
{
    CEuresysFS& fs = *m_frameStore;
    HeightCalibrationLink& calibration = height_calibration_link();
    int start = m_bandYStart;
    int height = m_bandYEnd - m_bandYStart + 1;
    int referenceRow = m_bandYEnd;
    // With a calibration loaded, the window comes from the frame store and the reference row from
    // the calibration, in place of the configured band.
    if (const auto loaded = calibration.Calibration())
    {
        fs.GetWOI(start, height);
        referenceRow = static_cast<int>(loaded->windowBottomRow);
    }
    // Camera type 2 gets at most 61 rows, other types at most 64, and a window that is too high
    // keeps the rows at the band's end. A configured band of 400 to 499 becomes 439 to 499 for
    // type 2 and 436 to 499 otherwise.
    const bool a402k = fs.GetCameraType() == 2;
    if (a402k && height >= 62)
    {
        height = 61;
        start = m_bandYEnd - 60;
    }
    else if (!a402k && height >= 65)
    {
        height = 64;
        start = m_bandYEnd - 63;
    }
    if (height < 1)
    {
        UnitLogError(kStem, "Invalid window of interest: BandYStart " +
                                std::to_string(m_bandYStart) + ", BandYEnd " +
                                std::to_string(m_bandYEnd));
        return false;
    }
    fs.SetWOI(start, height);
    fs.SetWindowLastRow(referenceRow);
    SetUpPixelPrecision(height);
    return true;
}

// Precisions are exponents of two: 3 stands for steps of 1/8 pixel. When the window height calls
// for a recalibration the operator gets a message, but the set-up goes on with the chosen
// precision.
void EuresysImageSource::SetUpPixelPrecision(int windowHeight)
{
    HeightCalibrationLink& calibration = height_calibration_link();
    const PixelPrecisionChoice choice = ChoosePixelPrecision(
        windowHeight, calibration.SubPixelFactor().value_or(kStartingSubPixelFactor));
    m_frameStore->SetPixelPrecision(choice.precision);
    if (choice.NeedsRecalibration())
        operator_question_link().Post(
            "System calibrated for 1/" + std::to_string(1 << choice.calibrated) +
            " pixel precision\n" + "New WOI size requires that the system be recalibrated for 1/" +
            std::to_string(1 << choice.allowed) + " pixel precision!\n");
    // The calibration converts with the step the camera was given: with a
    // window that allows a finer step than the calibration's, the camera
    // keeps the calibration's, and heights and the calibration's angle
    // counted with the finer one would be off by the ratio of the two.
    calibration.SetMaxSubPixelFactor(static_cast<double>(1 << choice.precision));
}

bool EuresysImageSource::AllocateScanBuffer(int lines)
{
    const std::int64_t bytes =
        static_cast<std::int64_t>(m_frameStore->GetWidth()) * static_cast<std::int64_t>(lines);
    std::vector<unsigned char> buffer;
    try
    {
        // The limit is 2147483647 bytes: at a width of 1024, 2097151 lines still fit and 2097152
        // do not. The product is formed in 64 bits so that it cannot wrap before this check.
        if (lines <= 0 || m_frameStore->GetWidth() <= 0 ||
            bytes > std::numeric_limits<std::int32_t>::max())
            throw std::bad_alloc();
        buffer.assign(static_cast<std::size_t>(bytes), 0);
    }
    catch (const std::bad_alloc&)
    {
        UnitLogError(kStem, "Could not create image buffer of size " + std::to_string(bytes));
        return false;
    }
    // The new buffer is swapped in only once it is complete, so a failed allocation leaves the
    // previous buffer and image as they were.
    m_scanBuffer.swap(buffer);
    m_bufferLines = lines;
    // The image points into m_scanBuffer without owning it, so it has to be rebuilt whenever the
    // buffer is replaced.
    m_image = std::make_unique<ScanImage>(ScanImage{m_scanBuffer.data(), m_width, lines});
    return true;
}

bool EuresysImageSource::Initialise(ConfigSectionPtr section)
{
    theEuresysImageSource.store(this);
    if (!section || !section->IsValid() || !ReadSettings(section))
        return false;
    m_frameStore = FrameStore();
    if (!m_frameStore || (!m_frameStore->ChannelExists() && !m_frameStore->IsInitialised()))
    {
        ConsolePrintf("CEuresysFS::Initialise not called\n");
        return false;
    }
    if (m_manualOverride)
        m_frameStore->SetManualOverride(true);
    if (!SetUpWindow())
        return false;
    HeightCalibrationLink& calibration = height_calibration_link();
    const std::optional<CameraViewSettings> view = inspection_unit_link().CameraView();
    // The camera view setting comes first, then the calibration, then the configured row. In the
    // calibration case the offset is turned into rows: bottom row 500, offset 4, greyToHeight 0.5
    // and factor 8 give 500 - 4 / 0.5 / 8 = 499.
    if (view && view->useCameraViewRepresentation)
        theLaserNominalY.store(m_bandYStart);
    else if (const auto loaded = calibration.Calibration())
        theLaserNominalY.store(loaded->windowBottomRow -
                               loaded->laserBottomOffset / loaded->greyToHeight /
                                   calibration.SubPixelFactor().value_or(kStartingSubPixelFactor));
    else
        theLaserNominalY.store(m_laserNominalY);
    // Without its scan buffer the source cannot scan: Initialise fails.
    if (!AllocateScanBuffer(m_bufferLength))
        return false;
    FillModeTable();
    SetTypeName("Euresys");
    // Any camera mode other than 1 counts as 2-D.
    const int mode = m_frameStore->GetCameraMode() == 1 ? 1 : 0;
    SetModeValue(mode);
    m_currentMode.store(mode);
    // No scan is running yet, so the end event starts out set and a wait on it does not block.
    m_acquisitionEnd.Set();
    ConsolePrintf("**Set at Initialise()\n");
    m_frameStore->ForgetLut();
    return true;
}

// The order matters: the channel was created on m_scanBuffer and the processing thread works on
// the scan, so the channel is set idle and the thread joined before the memory goes.
bool EuresysImageSource::Release()
{
    if (m_frameStore && m_frameStore->ChannelExists())
        McSetParamInt(m_frameStore->GetChannel(), kMcChannelState, kMcChannelIdle);
    StopProcessingThread();
    m_image.reset();
    // Swapping with an empty vector gives the memory back, which clear() would not do. SetMode3D
    // refuses to run until Initialise has allocated a buffer again.
    std::vector<unsigned char>().swap(m_scanBuffer);
    m_bufferLines = 0;
    return true;
}

bool EuresysImageSource::SetMode(int mode, bool force)
{
    if (mode == 1)
        return SetMode3D(force);
    if (mode == 0)
        return SetMode2D(force);
    return false;
}

// Without force, a source already in 3-D keeps its channel. With force the channel is built again,
// while a processing thread that is already running is kept.
bool EuresysImageSource::SetMode3D(bool force)
{
    if (GetMode() == 1 && !force)
        return true;
    if (!m_frameStore || m_scanBuffer.empty())
        return false;
    ConsolePrintf("Setting mode to 3D\n");
    PerfTimer timer;
    CEuresysFS& fs = *m_frameStore;
    fs.SetCameraMode(1);
    // The channel gets the scan buffer itself, in its full size of width times buffer lines, so
    // the buffer must not be replaced or freed while the channel is filling it.
    fs.CreateChannel(static_cast<std::int64_t>(m_width) * m_bufferLines, m_surfaceLength,
                     m_scanBuffer.data());
    bool result =
        McRegisterCallback(fs.GetChannel(), &EuresysImageSource::GrabCallback, nullptr) == kMcOk;
    {
        // The callback reads m_block under this mutex, so the pointer may change only while it is
        // held.
        std::lock_guard lock(theGrabCallbackMutex);
        if (!m_block)
            m_block = std::make_unique<CallbackBlock>();
    }
    // A rebuilt channel starts its hand-over afresh.
    m_block->Clear();
    if (!m_processingThread.joinable())
    {
        // The thread works with the plain pointer; it stays valid because StopProcessingThread
        // joins the thread before it destroys the block.
        CallbackBlock* block = m_block.get();
        theCallbackBlock.store(block);
        m_processingThread = std::thread([this, block] { ProcessCallBack(block); });
    }
    fs.LoadLut();
    if (m_manualOverride)
    {
        fs.SetWOI(m_bandYStart, m_bandYEnd - m_bandYStart + 1);
        fs.ApplyIntegrationTime();
    }
    SetModeValue(1);
    m_currentMode.store(1);
    UnitLogInfo(kStem, "Create 3D Channel took : " +
                           std::to_string(static_cast<int>(timer.ElapsedMs())) + "ms");
    return result;
}

bool EuresysImageSource::SetMode2D(bool force)
{
    if (GetMode() == 0 && !force)
        return true;
    if (!m_frameStore)
        return false;
    ConsolePrintf("Setting mode to 2D\n");
    PerfTimer timer;
    m_frameStore->SetCameraMode(0);
    if (!m_frameStore->Snap())
    {
        m_frameStore->SetCameraMode(0);
        UnitLogInfo(kStem, "Create 2D Channel Snap failed");
    }
    SetModeValue(0);
    // Has to come before StopProcessingThread, so that the thread drops leftover 3-D entries while
    // it is ending.
    m_currentMode.store(0);
    UnitLogInfo(kStem, "Create 2D Channel took : " +
                           std::to_string(static_cast<int>(timer.ElapsedMs())) + "ms");
    StopProcessingThread();
    return true;
}

// Requests the exit, joins, and only then destroys the block the thread was waiting on. A block
// never takes back its exit request, so the next switch to 3-D needs the new block and thread that
// SetMode3D makes. The processing thread must not call this, since it cannot join itself. Without
// a block or a thread there is nothing to do.
void EuresysImageSource::StopProcessingThread()
{
    if (m_block)
        m_block->RequestExit();
    if (m_processingThread.joinable())
        m_processingThread.join();
    std::lock_guard lock(theGrabCallbackMutex);
    m_block.reset();
}

void EuresysImageSource::SetCameraAlgorithm(ConfigSectionPtr section)
{
    if (!section || !section->IsValid() || !m_frameStore)
        return;
    ConfigSectionPtr camAlg = section->GetSection("/Config/CameraAlg");
    if (camAlg && !camAlg->IsValid())
        camAlg.reset();
    // Falls back to the given default when the CameraAlg section is absent or invalid.
    const auto value = [&](const char* name, int fallback)
    { return camAlg ? camAlg->GetIntValue(name, fallback) : fallback; };
    CameraAlgorithmParameters p;
    // The threshold is looked up in the given section first, then in CameraAlg, and is 15 if
    // neither has it. Since -1 stands for absent, a configured -1 is passed over too. The other
    // parameters are read from CameraAlg only.
    p.AlgThreshold = section->GetIntValue("AlgThreshold", -1);
    if (p.AlgThreshold == -1)
        p.AlgThreshold = value("AlgThreshold", 15);
    p.IntegrationTime2D = value("IntegrationTime2D", 13000);
    p.IntegrationTime3D = value("IntegrationTime3D", 30);
    p.AlgThresholdUpper = value("AlgThresholdUpper", 255);
    p.SetAlgThresholdDark = value("SetAlgThresholdDark", 2);
    p.MaxCountXB = value("MaxCountXB", 20);
    p.MinCountXB = value("MinCountXB", 2);
    p.MaxCountXHigh = value("MaxCountXHigh", 12);
    p.MinCountXHigh = value("MinCountXHigh", 2);
    p.MinNonZeroResults = value("MinNonZeroResults", 5);
    p.MaxPixelTransitions = value("MaxPixelTransitions", 12);
    p.IgnoreRestOfColumn = value("IgnoreRestOfColumn", 1);
    p.CentreThresholdCorrection = value("CentreThresholdCorrection", 0);
    m_frameStore->SetCameraAlgorithmParameters(p);
}
