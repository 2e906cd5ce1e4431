/*
 * Gives callers one object for querying and editing the component data of the loaded board, with
 * results handed back through pointer arguments. Edits of the alternative types change a table in
 * memory under its lock and mark it changed; SaveAlternativeTypes then writes the file. An
 * assignment goes into the library's store first and is applied to the board only if the store
 * accepted it. The alternative-type, assignment and backup methods return 0 even when they did
 * nothing, so a caller learns the outcome by reading the data back.
 */
#pragma once
// The IDatabase implementation object (interface place 8): the lookups over
// the loaded board and the component type library, the type parameters and
// library edits, the 2-D global thresholds, and the current location with
// its moves, single inspections, results and false fails. Bodies live by
// topic: DatabaseLookups.cpp, LibraryEdits.cpp, LibraryLists.cpp,
// GlobalThresholds.cpp, Assignments.cpp, CurrentComponent.cpp,
// Navigation.cpp, SingleInspections.cpp, FalseFailsAndReports.cpp and
// ColourAndClassifiers.cpp.

#include "Veskor/IDatabaseOperations.h"
#include "engine/cominterfaces/InterfaceServices.h"
#include "engine/cominterfaces/database/board/CurrentLocation.h"

#include <cstdint>
#include <string>
#include <vector>

class CIDatabase : public kyv::cominterfaces::ServicedInterface<kyv::comobject::IDatabaseOperations>
{
public:
    using ServicedInterface::ServicedInterface;

    // Reads the alternative device types again, as the library load does;
    // until the inspection run answers, nothing is loaded (logged once).
    int LoadAlternativeTypes() override;
    // The alternative-types table (AlternativeTypeEdits.cpp).
    int GetListOfPrimaryTypes(std::vector<std::string>* vAlternates) override;
    // Adds a primary with failure mode 0. Does nothing if the name is empty, already a primary, or
    // the table is full at 65.
    int InsertPrimaryAlternativeType(const std::string& sPrimary) override;
    // Clears both lists, then fills them in step: element i of vMasks belongs to element i of
    // vAlternates. The values are failure modes from 0 to 7 as insertion stores them, not bit
    // masks. An unknown primary leaves both lists empty.
    int GetSecondaryTypes(const std::string& sPrimary, std::vector<std::string>* vAlternates,
                          std::vector<std::int32_t>* vMasks) override;
    // Pass the primary first and the alternative second, against the parameter names; swapping
    // them to match the names would look up the wrong primary. The primary must already exist,
    // since it is not created here.
    int InsertAlternativeType(const std::string& sSecondary, const std::string& sPrimary,
                              int mode) override;
    // Removes the primary together with its alternatives. An unknown name is reported and then
    // delays the caller by a two-second sleep.
    int DeletePrimaryAlternativeType(const std::string& sPrimary) override;
    // Reads its arguments as they are named, the alternative first and the primary second, which
    // is the reverse of InsertAlternativeType.
    int DeleteAlternativeType(const std::string& sSecondary, const std::string& sPrimary) override;
    int SaveAlternativeTypes() override;

    // Lookups over the board and the library.
    int Find(const std::string& target, int Designator, int flags,
             std::vector<std::string>* results) override;
    int AdvancedFind(const std::string& target, int Designator, int TrainedStatus, int flags,
                     std::vector<std::string>* results) override;
    int GetLocations(int TrainedStatus, std::vector<std::string>* locations) override;
    int GetViews(int TrainedStatus, std::vector<std::string>* views) override;
    int GetShapes(int TrainedStatus, std::vector<std::string>* shapes) override;
    int GetPartNumbers(int TrainedStatus, std::vector<std::string>* partNumbers) override;
    int GetAssociatedLocations(const std::string& descriptor, int relatedTo, int TrainedStatus,
                               std::vector<std::string>* locations) override;
    int FindLocationsGivenData(const std::string& shape, const std::string& PartNum,
                               std::vector<std::string>* raLocations) override;
    int FindPartNumsGivenShape(const std::string& shape,
                               std::vector<std::string>* raPartNumbers) override;
    int GetTypeAssociatedWithLocation(const std::string& location, std::string* type) override;
    int GetPartNumberAssociatedWithLocation(const std::string& location,
                                            std::string* PartNum) override;
    int GetAssignedDeviceType(std::string* Component, std::string* type) override;
    int GetDeviceTypes(int AlgorithmTypes, std::vector<std::string>* specificDeviceTypes) override;
    int GetCurrentDatabaseName(std::string* pbstrDatabase) override;
    int QueryDatabaseSizeInfo(int* currentSize, int* maxSize) override;

    // Type parameters and library edits.
    int GetDeviceTypeParameters(std::string* deviceType, std::string* comment,
                                std::vector<std::int32_t>* deviceTypeParameters) override;
    int SetDeviceTypeParameters(const std::string& deviceType, const std::string& comment,
                                const std::vector<std::int32_t>& deviceTypeParameters) override;
    int AddSimilarDeviceType(const std::string& SimilarType, const std::string& NewType) override;
    int CommitChangesToDatabase() override;
    int RenameDeviceType(const std::string& OldType, const std::string& NewType) override;
    int DeleteDeviceType(const std::string& DeleteType) override;
    int CreateGlobalTypes(std::vector<std::string>* globalTypes) override;
    int GetMinMaxBridgeBoxAdjustments(const std::string& deviceType, int* adjustment1,
                                      int* adjustment2, int* adjustment3, int* adjustment4,
                                      int* adjustment5, int* adjustment6, int* adjustment7,
                                      int* adjustment8, int* adjustment9, int* adjustment10,
                                      int* adjustment11, int* adjustment12, int* adjustment13,
                                      int* adjustment14, int* adjustment15,
                                      int* adjustment16) override;
    int GetMinMaxSearchAreas(int* MinSearchArea, int* MaxSearchArea) override;
    int FindSearchAreaXInRange(int* SearchAreaX, const std::string& deviceType) override;
    int FindSearchAreaYInRange(int* SearchAreaY, const std::string& deviceType) override;
    int IsMvcEnabled(bool* Enabled) override;
    int ConvertToColourDB() override;
    int SetAutoAssignOfDeposits(int AutoAssign) override;

    // Lists of library names by the naming rules of the global types.
    int GetStencilThicknessGlobals(std::vector<std::string>* globalStencilTypes) override;
    int GetTypesWithStencilThickness(std::vector<std::string>* raStencilThicknessTypes,
                                     const std::string& stencilheight, bool nominalHeight) override;
    int GetPackageAlgorithms(std::vector<std::string>* raPackageAlgorithms) override;
    int GetPackagePartNumAlgs(std::vector<std::string>* raAlgorithms) override;
    int GetAlgsGivenPackage(const std::string& shape,
                            std::vector<std::string>* raAlgorithms) override;

    // The 2-D global thresholds and the results judged again.
    int Set2DGlobalThresholds(int upperArea, int lowerArea, int pasteThresh, int padThresh,
                              int horOffset, int verOffset, int bridging, int singleImage,
                              int LeaveLocalSettings) override;
    int GetPastePadThresholds(int* pasteThresh, int* padThresh) override;
    int Get2DPassFailGlobalThresholds(std::vector<std::int32_t>* thresholds) override;
    int GetPasteModeFlagAndGlobalBridging(int* PasteMode, int* bridging) override;
    int SetPasteModeFlag(int PasteModeFlag) override;
    int GetWantDelta(int* WantDeltas) override;
    int SetWantDelta(int WantDeltas) override;
    int RecalculateResults() override;
    int GetRealPoint(int nInX, int nInY, int* nOutX, int* nOutY) override;

    // Component database files (DatabaseFiles.cpp).
    int GetListOfPossibleDatabases(std::vector<std::string>* raDatabases) override;
    int MapCurrentTemplateToDatabase(const std::string& pbstrDatabase) override;
    int CreateSingleTemplateDatabase(const std::string& pbstrNewDatabase,
                                     const std::string& pbstrParentDatabase) override;
    int GetMappedDatabaseFromFile(const std::string& pbstrfName, std::string* pbstrDatabase,
                                  CRequestGuard& admission) override;
    int ExportDeviceTypes(const std::string& SourceDatabase, const std::string& DestinationDatabase,
                          const std::vector<std::string>& DeviceTypes) override;

    // Odd components (OddComponents.cpp).
    int CreateOddComponent(const std::string& name, const std::string& OddComponentName) override;
    int AddBoxForOddComponent(int x, int y, int* ori) override;
    int StopAddingBoxesForOddComponent() override;
    int DisplayOddComponentBoxes() override;
    int DelteteOddComponentBox() override;
    int GetOddComponentParams(const std::string& OddAlgName, int* Start, int* NoRulers,
                              int* x_offset, int* y_offset, int* ori) override;
    int SetOddComponentParams(const std::string& OddAlgName, int x_offset, int y_offset,
                              int ori) override;
    int GetOddComponentRuler(int index, std::string* pbstrName, int* x, int* y, int* x_size,
                             int* y_size, int* ori) override;
    int SetOddComponentRuler(int index, int x, int y, int x_size, int y_size, int ori) override;
    int CommitOddComponentChanges() override;

    // The file backup (Backup.cpp).
    int GetBackupStatus(bool* AutomaticBackup) override;
    // Submits RunBackupRequest as an asynchronous request through the guard, which is given
    // pnRequestId to fill. The 0 returned tells nothing about how the copying went.
    int StartAutomaticBackup(int* pnRequestId, CRequestGuard& admission) override;
    // Static because it is handed over as a plain function pointer and has no object to work on;
    // it finds the backup through the global info instead. It must therefore not come to depend on
    // members such as location_.
    static void RunBackupRequest(CAsynchRequest& request);

    // Assignments of device types, anded components and the remade program.
    int Assign(const std::string& type, const std::string& AssignTo, int nDesignator) override;
    // Puts the upper-cased name into one of three search keys, chosen by nDesignator, and "Null"
    // into the other two; for a shape, the location and part number keys are "Null". The deletion
    // runs under the type library lock, which is released before the assignments are applied
    // again, and that happens only if something was removed.
    int DeleteAssignment(const std::string& pbstrComponent, int nDesignator) override;
    // Tries the location's own assignment, then its part number, then its shape, and reports the
    // first that has a type. A location assigned both by itself and by part number is thus
    // reported as kByLocation. If none has one, the untrained type name and kByNothing come back.
    // A location not on the board leaves both outputs untouched, so set them beforehand.
    int HowWasLocationAssigned(const std::string& location, std::string* Assignment,
                               int* relation) override;
    // Takes the type of the first board location that has both this shape and this part number;
    // later matches are not looked at. Without a match the output keeps its earlier value.
    int GetPackagePartNumAlg(const std::string& shape, const std::string& PartNum,
                             std::string* algorithm) override;
    // Works on the devices of a whole type, where SetAndedRefDes takes a single one.
    int AddAndedType(const std::string& AlgorithmName) override;
    // Has the same effect as Assign with the type "shadow"; both insert the name as one shadow
    // device.
    int SetAndedRefDes(const std::string& RefDesName) override;
    // Acts only for 2 or 3. The view is made from the placement file first, and a negative result
    // stops there, before any board data is loaded again. Then the older model is reloaded, and
    // last the unit's board, which stays as it was if the board change gate does not admit the
    // change.
    int Remake(int NumFids) override;
    // Whole per cent, rounded down: 3 untrained of 8 locations give 300 / 8 = 37, and 1 of 200
    // gives 0, so 0 does not prove that every location is trained. A board without locations also
    // gives 0, as the divisor is then taken as 1.
    int GetPercentageUntrained(int* percentage) override;

    // The current location and results (CurrentComponent.cpp).
    int SetCurrentComponent(const std::string& scomponent, int nDesignator) override;
    int GetCurrentData(std::string* name, std::string* partNumber, std::string* shape,
                       std::string* type, std::string* machineFeeder) override;
    int GetComponentResults(std::string* name, std::string* partNumber, std::string* algorithm,
                            std::string* shape, std::string* feeder, int* presence, int* topOffset,
                            int* botOffset, int* horOffset, int* skew, std::string* error,
                            bool bWantComplaeteBoardResults) override;

    // Moves over the board and the display (Navigation.cpp).
    int JogToComponent(const std::string& scomponent, int nDesignator) override;
    int JogToComponentInCameraView(const std::string& scomponent, int nDesignator) override;
    int GotoNextLocationOfThisType(const std::string& pbstrType) override;
    int JogToUnknownPartNumber() override;
    int GetSearchBoxCoordinates(int* bx1, int* bx2, int* by1, int* by2) override;
    int GetLocationAtPoint(int x, int y, std::string* location, int* view) override;
    int JogToNextRow() override;
    int InpectAllRowsForLargeSoic() override;
    int ToggleLightDarkDev(const std::string& sName, int rotate) override;
    int SaveChangesToAOF() override;

    // Single inspections of the current location (SingleInspections.cpp).
    int InspectCurDevType(bool zoomIn, bool bInDeviceEditor) override;
    int InspectLocation(std::string* location) override;
    int TestAssignment(const std::string& pbstrType) override;
    int GetResultsFromInspection(kyv::com::Variant* ranParams) override;

    // False fails and reports (FalseFailsAndReports.cpp).
    int MarkCurrentLocationAsFalseFail(const std::string& comment) override;
    int GetSummaryDataOnInspections(std::string* repFile, std::string* Barcode,
                                    int* boardsInspected) override;
    int WriteBlankRepFile() override;

    // Colour and the chip classifier (ColourAndClassifiers.cpp).
    int IsUsingColor(bool* value) override;
    int InsertIntoColorFalseFailTable(const std::string& name, bool IsGood) override;
    int IsMvcForCurrentTypeEnabled(bool* Enabled) override;
    int ConfirmMvcResult(bool fIsGood) override;

private:
    // Relies on the base class being constructed before the members, so that Services() can
    // already be used here. The inherited constructors do not mention this member, so this
    // initialiser is what sets it up.
    kyv::cominterfaces::LocationState location_{Services().units};
};
