#pragma once
// The IInspect implementation object (interface place 10): the engineering
// screens' off-line inspection of saved images, image display, classifier
// training on known good and bad boards, the counters, barcodes and cycle
// time of the last board, the good-barcode output, raw-scan saving, the
// fiducial options and the defect priority. Each method's kind and admitted
// states are the interface definition's (the generated frame asks for the
// admission; a refused call does nothing and leaves its outputs as they came).

#include "Veskor/IInspectOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

#include <string>
#include <vector>

class CIInspect : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IInspectOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    // Whether this engine is an off-line station (the cached registry-root test).
    int IsOffline(bool* offline) override;

    // ---- values got or set (CIInspect.cpp) ----
    int SetDeveloperMode(bool fDeveloper) override;
    // The five measures of the last orientation check, appended.
    int GetPolarityValues(std::vector<std::int32_t>* polarityResults) override;
    // Position becomes the entry reached in the good (bad) list of the last
    // inspect-all run.
    int VisitGoodOne(int* Position) override;
    int VisitBadOne(int* Position) override;
    int ResetInspectionResults() override;
    int GetBarcode(std::string* Barcode) override;
    int GetRepFileNumber(int* RepFileNumber) override;
    int GetFailCount(int* FailCount) override;
    int SetLightTree(int Colour) override;
    // The duration of the last end-of-board results dump, in milliseconds.
    int GetCycleTime(int* CycleTime) override;
    int SetModeForKnownBadPanels() override;
    int GetInspectionStatus(bool* isInspecting) override;
    int HasInspectedFids(bool* FidsInspected) override;
    int InBareBoardTraining(bool* BareBoardTraining) override;
    // Refused (unchanged) before the inspection unit exists.
    int GetInspectDefectPriority(bool* bApplyDefectPrior) override;

    // ---- production, training and result controls (InspectControls.cpp) ----
    int StartInspectAllBoard1AsGood(const std::string& deviceType, int* requestId,
                                    CRequestGuard& admission) override;
    int StartInspectAllBoard2AsBad(const std::string& deviceType, int* requestId,
                                   CRequestGuard& admission) override;
    // With `set`, 4 (automatically) steps the mode on by one, 0-3 after 3.
    int GetSetTrainingMode(int* TrainingMode_, bool set) override;
    int GetParamsForMVC(int* inspected, int* neededToTrain, int* TrainingMode_,
                        std::string* resultsBuf) override;
    // nNumBadBoards is written only once a board has failed.
    int GetInspectionResultsForDisplay(int* nNumBoards, int* nNumBadBoards) override;
    // The panel barcodes joined by ";"; not written while barcodes are off.
    int GetBarcodeList(std::string* BarcodeList) override;
    // The good-barcode output on for 500 ms; the caller is held that long.
    int SetGoodBarcode() override;
    int SetScanSave(bool bScan, int iSaveType, int nInspections) override;
    int IsScanSave(bool* bScan, int* piSaveType, int* nInspections) override;
    int SetInspectFidsOnceOnly(bool bInspectFidsOnceOnly, bool bInspectFids) override;
    int GetInspectFidsOnceOnly(bool* bInspectFidsOnceOnly, bool* bInspectFids,
                               bool* bEnable) override;

    // ---- defect priority (InspectDefectPriority.cpp) ----
    // Each is refused (nothing changed) before the inspection unit exists.
    int SetInspectDefectPriority(bool bApplyDefectPrior) override;
    int GetAllDefectPriority(std::vector<std::int32_t>* pPriorityValues) override;
    int SetAllDefectPriority(const std::vector<std::int32_t>& pPriorityValues,
                             bool bApplyDefectPrior) override;

    // ---- the factory host's panel file (CIInspectEpc.cpp) ----
    // Outputs whose element the file lacks keep what they came with; a
    // missing file or one that does not read leaves them all.
    int LoadEPCPanelsFromHost(std::string* PanelInfo, const std::string& FilePath, int* CheckSum,
                              int* NoSingleCircuits, int* NoRows, int* NoColumns, int* SC1_X,
                              int* SC1_Y) override;
    // Runs without admission. NoSingleCircuits is only written; the file
    // holds NoRows x NoColumns SC elements.
    int UpdateEPCFile(const std::string& OrigFilePath, const std::string& NewFilePath,
                      const std::string& PanelInfo, int CheckSum, int NoSingleCircuits, int NoRows,
                      int NoColumns, int SC1_X, int SC1_Y) override;
    // ---- end of the factory host's panel file ----

    // ---- off-line inspection of saved images (CIInspectOffline.cpp) ----
    // One saved image inspected again as the current component; a missing
    // file shows how to reinspect. The preview copy is refreshed.
    int InspectImage(const std::string& sFilename, const std::string& RefDes, bool fModified,
                     bool* bSuccess) override;
    // Every "*.pgm" of a directory gathered and inspected as one batch.
    int InspectImages(const std::string& sDirectoryName, bool* bSuccess) override;
    int InspectMultipleDirectories(const std::string& pbstrScriptFilename, int* pnRequestId,
                                   CRequestGuard& admission) override;
    int LoadNamedImage(const std::string& sImageName) override;
    int DoCrawlTest(const std::string& Filename, int Shift_X, int Shift_Y, int iterations,
                    int Seconds, int Degrees) override;
    int SetImageDirectory(const std::string& sImageDir) override;
    int GetImageDirectory(std::string* sImageDir) override;
    // ---- end of off-line inspection of saved images ----

    // ---- image display (CIInspectDisplay.cpp) ----
    int ToggleInspectionDisplayType() override;
    // A missing file shows the reinspection instructions.
    int DisplayImage(const std::string& sFilename) override;
    int DisplayImageInPsuedoColour() override;
    // Choice 0 starts a new tiling with ImagePlane; any other continues the
    // last one from where it stopped. The shared state is written only once
    // the request is admitted.
    int TileImages(int ImagePlane, int UserChoice, int* pnRequestId,
                   CRequestGuard& admission) override;
    // DevToolsint holds five options and the choice; fewer than six values
    // do nothing (logged, request id -1).
    int DisplayAllImages(kyv::com::Variant* DevToolsint, int* pnRequestId,
                         CRequestGuard& admission) override;
    int AnimateComponentImages() override;
    // A missing file draws nothing.
    int DisplayHistogram(const std::string& sFilename) override;
    int SaveImageFrame(int UserChoice, const std::string& Filename) override;
    // The image x under the display point, less 120.
    int GetThreshold(int x, int y, int* Threshold) override;
    // ---- end of image display ----

    // The inspect-all request bodies, run on a worker thread.
    static void InspectAllAsGoodRequest(CAsynchRequest& request);
    static void InspectAllAsBadRequest(CAsynchRequest& request);
};

// The asynchronous request of this interface: the device type of the two
// inspect-all methods, the script file name of the multiple-directory
// inspection. Deleting it ends the request.
class CInspectRequest : public CAsynchRequest
{
public:
    std::string deviceType;
    std::string scriptFile;
};
