#pragma once
// The IActionOnFailure implementation object (interface place 2): the
// operator's action on a failed board. While the end-of-board sequence or
// the fiducial check waits in kyvErrorOnBoard the client reads the board's
// counts, walks the failed locations, edits the current one and answers the
// wait (6 retry, 7 release, 8 rework: CControl::SetAofAnswer). Outside the
// wait it reports counts, location results and lists, error texts and the
// display limit, skips a location for good and switches the system alarm.
// Everything it reads and changes belongs to the control object and the
// older results module (read and written under that module's lock).

#include "Veskor/IActionOnFailureOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"

#include <cstdint>
#include <string>
#include <vector>

class CIActionOnFailure
    : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IActionOnFailureOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    // The 14 board counts and the board's barcode ("BarCode" while none).
    int GetInspectionResults(std::vector<std::int32_t>* resultArray, std::string* Barcode) override;
    // Posts the cycle time -1 and sets the scan's quit flag before the
    // admission; admitted, it ends a held rail's board or a soft-stopped
    // machine and, in kyvErrorOnBoard, answers 7.
    int ReleaseBoard(CRequestGuard& admission) override;
    int SendBoardToRework() override;
    int RetryInspection() override;
    int InspectCurrent() override;
    int GotoNextError(std::string* name, std::string* type, std::string* partNamber,
                      std::string* feeder, std::vector<std::int32_t>* inspectionResults_) override;
    int GotoPreviousError(std::string* name, std::string* type, std::string* partNamber,
                          std::string* feeder,
                          std::vector<std::int32_t>* inspectionResults_) override;
    int OmitCurrent(const std::string& comment) override;
    int RotateCurrent90(const std::string& name) override;
    int SwitchCurrentDarkLight() override;
    int GetCurrentResults(std::string* location, std::string* deviceType, std::string* partNumber,
                          std::string* feeder, std::vector<std::int32_t>* results) override;
    // Sends the results summary also when refused.
    int GetInspectedList(int typeWanted, bool getFailures,
                         std::vector<std::string>* passedFailedList,
                         std::vector<std::string>* errorList, std::vector<std::string>* partList,
                         int numErrorsToDisplay, CRequestGuard& admission) override;
    int SetBridgingMode(const std::string& pbstrLocation, int mode) override;
    int GetBridgingMode(const std::string& pbstrLocation, int* mode) override;
    int DeleteCurrentPermanently(const std::string& RefDesName) override;
    int GetErrorString(int errorCode, std::string* errorString) override;
    // 100 before the admission; the unit's limit when admitted and present.
    int GetMaxErrorsForDisplay(int* MaxErrorsForDisplay, CRequestGuard& admission) override;
    int SetSystemAlarm(int alarm) override;

    // The list of GetInspectionResults: exactly 14 counts.
    static void FillInspectionResults(std::vector<std::int32_t>& results);
    // The four texts and 19 integers of the named location (empty: the
    // current component); 19 zeros and empty part number and feeder when
    // the name is not found.
    static void FillCurrentResults(std::string& name, std::string& deviceType,
                                   std::string& partNumber, std::string& feeder,
                                   std::vector<std::int32_t>& results);
};
