#pragma once
// The plan generator of the scan-position calibration runs. Its plan is not
// laid over the board: the board's PAS layout file (cad/<board>.past) names
// the locations of each calibration scan and how many shifted copies to
// make. Every copy of a block becomes duplicates of the block's locations on
// the board ("<name>~<copy>") and one positive-Y scan over exactly them,
// placed `LayoutPitch` further left than the copy before, so that the same
// deposits are seen at other sensor columns; each scanned location's name
// then gains "~<column>". Optional profiling frames come first.
//
// The settings section, the profiling frames, the run-in, the board-file
// path and the plan file are the product generator's: this generator keeps
// one product generator for those steps and its settings. A generator lives
// for one PAS run on its caller's thread; it has no lock.

#include "engine/board/BoardElements.h"
#include "engine/inspection/plan/InspectionPlanGenerator.h"
#include "engine/inspection/plan/PlanGeneratorServices.h"
#include "engine/inspection/plan/QM72InspPlanGenerator.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class AcquisitionMethod;
class AcquisitionPoint;
struct PasLayoutFile;

// The board's locations of one scan block, as copies, in file order.
struct ScanTemplate
{
    std::vector<Location> Locations;
};
using ScanTemplates = std::vector<ScanTemplate>;

class PASPlanGenerator : public InspectionPlanGenerator
{
public:
    explicit PASPlanGenerator(PlanGeneratorServices services);
    ~PASPlanGenerator() override = default;
    PASPlanGenerator(const PASPlanGenerator&) = delete;
    PASPlanGenerator& operator=(const PASPlanGenerator&) = delete;

    bool Initialise(ConfigSectionPtr section) override;
    bool Release() override;
    bool WritePlanFile(const std::string& fileName, const AcquisitionPlan* plan) override;
    // The integer and the text are not used.
    AcquisitionPlan* GeneratePlan(BoardInfo* board,
                                  const std::vector<Location*>& requestedLocations,
                                  PlanAcquisitionControl* acquisitionControl, bool reverse,
                                  const std::string& deviceType) override;
    // The plan as given: PAS plans are never cut down to one location.
    AcquisitionPlan* MakeSingleLocationPlan(AcquisitionPlan* plan,
                                            const std::vector<Location*>& locations) override;
    bool GetSaveAcquisitionPlan() override { return Settings().SaveAcquisitionPlan; }
    void GetScanRunInOut(int& runIn, int& runOut) override;
    void SetScanRunInOut(int runIn, int runOut) override;
    void GetCADBorder(int& border) override;
    void SetCADBorder(int border) override;
    void SetScanWidthReduction(int left, int right) override;
    void GetScanWidthReduction(int& left, int& right) override;

    // BoardProfiling/Active of the machine settings (false without the group).
    bool ProfilingActive() const { return Settings().BoardProfilingActive; }
    // The per-board settings PAS uses; false when the section is not valid.
    bool ReadProXml(AcquisitionPlan& plan, ConfigSectionPtr section);
    // The PAS default per-board file (temp-then-rename); false when it
    // cannot be written.
    static bool WriteDefaultProXml(const std::string& path);
    static const std::string& DefaultProXmlText();
    bool AddProfilePoints(PlanAcquisitionControl& acquisitionControl, AcquisitionPlan& plan);
    void ApplyScanRunIn(AcquisitionPlan& plan, int runIn);

    // The layout file and its scans.
    // False when the file cannot be opened or a Layout line is refused.
    bool ReadLayoutFile(BoardInfo& board);
    // Takes a read layout: the blocks become templates (replacing those of
    // an earlier read) and their copies are added to the board. False, with
    // nothing added, when the copies would exceed kPasLayoutMaxLocationCopies.
    bool TakeLayout(BoardInfo& board, const PasLayoutFile& layout);
    int ExpandScanTemplate(BoardInfo& board, const ScanTemplate& scanTemplate, int copyCount);
    // Copies the board already holds (from an earlier plan, counted when a
    // layout is taken) are not added again.
    void AddLayoutCopies(BoardInfo& board, const ScanTemplate& scanTemplate, int copyIndex);
    static void FindLayoutCopies(BoardInfo& board, const ScanTemplate& scanTemplate, int copyIndex,
                                 std::vector<Location*>& out);
    int BuildTemplateScans(BoardInfo& board, const ScanTemplate& scanTemplate,
                           const AcquisitionMethod* method, AcquisitionPlan& plan);
    static void GetLocationsXRange(const std::vector<Location*>& locations, std::int32_t& minX,
                                   std::int32_t& maxX);
    std::int32_t GetScanCentreX(int copyIndex, std::int32_t minX, std::int32_t maxX,
                                std::int32_t scanWidth) const;
    static void SetScanPositions(std::int32_t y1, std::int32_t y2, std::int32_t x,
                                 AcquisitionPoint& point);
    void LabelScanColumns(AcquisitionPoint& point, int usableWidth);
    bool FitScanEndsToLocations(AcquisitionPoint* point);
    static bool LocationRoiTopLess(const Location* a, const Location* b);

    const ScanTemplates& GetScanTemplates() const { return m_scanTemplates; }
    int LayoutCopyCount() const { return m_layoutCopyCount; }
    int LayoutPitch() const { return m_layoutPitch; }
    void SetLayout(int copyCount, int pitch);
    int ScanCount() const { return m_scanCount; }
    bool UseExtendedRoi() const { return m_useExtendedRoi; }
    const PlanGeneratorSettings& Settings() const { return m_product.Settings(); }
    PlanGeneratorSettings& MutableSettings() { return m_product.MutableSettings(); }
    void SetSensorWidth(int width) { m_sensorWidth = width; }
    void SetScanPixelSize(int length) { m_scanPixelSize = length; }
    const QM72InspPlanGenerator::Extent& GetCadExtent() const { return m_product.GetCadExtent(); }
    void SetCadExtent(const QM72InspPlanGenerator::Extent& e) { m_product.SetCadExtent(e); }

private:
    void CountHeldCopies(BoardInfo& board, const PasLayoutFile& layout);
    bool ReadPerBoardSettings(BoardInfo& board, AcquisitionPlan& plan);
    const AcquisitionMethod* FindScanMethod(PlanAcquisitionControl& acquisitionControl);

    PlanGeneratorServices m_services;
    // The product generator's shared steps and the settings both read.
    QM72InspPlanGenerator m_product;
    std::string m_methodName = "3DPaste";
    int m_sensorWidth = 0;
    int m_scanPixelSize = 0;
    int m_algThreshold = 15;
    bool m_useExtendedRoi = false;
    ScanTemplates m_scanTemplates;
    int m_layoutCopyCount = 0;
    int m_layoutPitch = 0;
    int m_scanCount = 0;
    // While a layout is taken: copies of each name the board already holds.
    std::unordered_map<std::string, int> m_heldCopies;
};
