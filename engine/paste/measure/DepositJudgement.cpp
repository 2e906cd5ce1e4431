// The judgement of a deposit: one error bit per failed check against the
// type's limits, the failure counters of the summary, the texts of all
// failures and, when defect priority applies, the most important one.

#include "engine/paste/PasteInspectionUnit.h"
#include "engine/paste/calibration/PasteScales.h"
#include "engine/paste/measure/DepositMeasure.h"
#include "engine/paste/measure/InspectionLocation.h"
#include "engine/paste/measure/PasteErrors.h"
#include "engine/results/ResultsSummary.h"

#include <optional>

namespace
{
// The measured values and the limits in the units they are compared in.
struct JudgedValues
{
    double area, upperArea, lowerArea; // per mille
    // Offsets have no fixed unit: Judge fills them in hundredths of a pixel or scan line, Rejudge
    // in microns. Value and limits must agree within one set.
    double x, upperX, lowerX;
    double y, upperY, lowerY;
    double height, upperHeight, lowerHeight; // microns
    double volume, upperVolume, lowerVolume; // per mille
    bool bridged;
};

// The failure of one category, if any, as its error bit.
std::optional<int> CategoryFailure(const JudgedValues& v, int category)
{
    // Returns at most one bit, testing the upper limit first. The comparisons are strict, so a
    // value equal to its limit passes.
    switch (category)
    {
    case kDefectArea:
        if (v.area > v.upperArea)
            return kPasteHighArea;
        if (v.area < v.lowerArea)
            return kPasteLowArea;
        break;
    case kDefectOffsetX:
        if (v.x > v.upperX)
            return kPasteHighX;
        if (v.x < v.lowerX)
            return kPasteLowX;
        break;
    case kDefectOffsetY:
        if (v.y > v.upperY)
            return kPasteHighY;
        if (v.y < v.lowerY)
            return kPasteLowY;
        break;
    case kDefectHeight:
        if (v.height > v.upperHeight)
            return kPasteHighHeight;
        if (v.height < v.lowerHeight)
            return kPasteLowHeight;
        break;
    case kDefectVolume:
        if (v.volume > v.upperVolume)
            return kPasteHighVolume;
        if (v.volume < v.lowerVolume)
            return kPasteLowVolume;
        break;
    case kDefectBridging:
        if (v.bridged)
            return kPasteBridging;
        break;
    // An unknown category counts as no failure, so the priority search in Judge simply moves on to
    // its next position.
    default:
        break;
    }
    return std::nullopt;
}

void Count(CResultsSummary& summary, int bit)
{
    // Takes a single bit, not a combined mask: a value with several bits set would match no case
    // and count nothing.
    switch (bit)
    {
    case kPasteHighArea:
        summary.CountHighArea();
        break;
    case kPasteLowArea:
        summary.CountLowArea();
        break;
    case kPasteHighX:
        summary.CountHighX();
        break;
    case kPasteLowX:
        summary.CountLowX();
        break;
    case kPasteHighY:
        summary.CountHighY();
        break;
    case kPasteLowY:
        summary.CountLowY();
        break;
    case kPasteHighHeight:
        summary.CountHighHeight();
        break;
    case kPasteLowHeight:
        summary.CountLowHeight();
        break;
    case kPasteHighVolume:
        summary.CountHighVolume();
        break;
    case kPasteLowVolume:
        summary.CountLowVolume();
        break;
    case kPasteBridging:
        summary.CountBridge();
        break;
    default:
        break;
    }
}

// Steps 1-3 of a judgement: bits, texts and counters. Area is the one
// category whose upper and lower checks both run.
void JudgeChecks(const JudgedValues& v, ResultRecord& record, CResultsSummary& summary,
                 const std::map<int, std::string>& texts)
{
    using namespace PasteColumn;
    // Bits and texts start afresh, so a record that is judged again keeps nothing of its earlier
    // verdict.
    record.Int(ErrorBits) = 0;
    record.String(FailureTexts) = "  ";
    const auto fail = [&](int bit)
    {
        record.Int(ErrorBits) |= bit;
        // A bit without a text is still recorded and counted; only its wording is left out.
        const auto it = texts.find(bit);
        if (it != texts.end())
            record.String(FailureTexts) += it->second;
        Count(summary, bit);
    };
    if (v.area > v.upperArea)
        fail(kPasteHighArea);
    // Not an else: if the lower limit lies above the upper one, both can fail. Area 900 with upper
    // 800 and lower 1000 sets both bits.
    if (v.area < v.lowerArea)
        fail(kPasteLowArea);
    // This order is also the order of the texts in the record, after those for area.
    for (int category :
         {kDefectOffsetX, kDefectOffsetY, kDefectHeight, kDefectVolume, kDefectBridging})
        if (const std::optional<int> bit = CategoryFailure(v, category))
            fail(*bit);
    // Each judgement adds one pass or one fail, however many checks failed; the counters per
    // defect can therefore add up to more than the failed total.
    if (record.Int(ErrorBits) == 0)
        summary.CountPassed();
    else
        summary.CountFailed();
}
} // namespace

void DepositMeasure::Judge()
{
    using namespace PasteColumn;
    if (location_ == nullptr)
        return;
    const PasteParameters& p = location_->paste;
    // The initialisers follow the field order value, upper, lower; as nearly all are doubles, a
    // swapped pair would still compile. Limits are scaled to the record's units: 150 percent
    // becomes 1500 per mille, and an offset limit of 2 becomes 200 hundredths.
    const JudgedValues v{double(result_.Int(Area)),    10.0 * p.upperArea,    10.0 * p.lowerArea,
                         double(result_.Int(OffsetX)), 100 * p.upperXOffset,  100 * p.lowerXOffset,
                         double(result_.Int(OffsetY)), 100 * p.upperYOffset,  100 * p.lowerYOffset,
                         double(result_.Int(Height)),  double(p.upperHeight), double(p.lowerHeight),
                         double(result_.Int(Volume)),  10.0 * p.upperVolume,  10.0 * p.lowerVolume,
                         result_.Int(Bridge) == 1};
    // Cleared before the priority switch is looked at, so the text stays blank when priority is
    // off or nothing failed.
    result_.String(PriorityFailure) = "  ";
    JudgeChecks(v, result_, services_.resultsSummary, errorTexts_);

    PasteInspectionUnit& unit = services_.inspectionUnit;
    if (!unit.GetApplyDefectPriority())
        return;
    // The first position whose category fails wins and ends the search. This picks a text only:
    // the bits, counters and full list of texts are already complete.
    for (int position = 0; position < PasteInspectionUnit::kPriorityPositions; ++position)
    {
        if (const std::optional<int> bit = CategoryFailure(v, unit.GetDefectPriority(position)))
        {
            result_.String(PriorityFailure) += ErrorText(*bit);
            return;
        }
    }
}

// Works on the caller's record and limits and needs no current location. It adds to the same
// summary counters as Judge, so every call counts the deposit once more.
void DepositMeasure::Rejudge(ResultRecord& record, int lowerHeight, int upperHeight,
                             int lowerVolume, int upperVolume, int lowerArea, int upperArea,
                             double lowerXOffsetUm, double upperXOffsetUm, double lowerYOffsetUm,
                             double upperYOffsetUm)
{
    using namespace PasteColumn;
    // Stored offsets are hundredths, so the factor 0.01 follows the conversion: at 20 microns a
    // pixel, 250 becomes 5000 and then 50 microns.
    const JudgedValues v{double(record.Int(Area)),
                         10.0 * upperArea,
                         10.0 * lowerArea,
                         services_.scales.PixelsToMicronsX(record.Int(OffsetX)) * 0.01,
                         upperXOffsetUm,
                         lowerXOffsetUm,
                         services_.scales.ScanLinesToMicrons(record.Int(OffsetY)) * 0.01,
                         upperYOffsetUm,
                         lowerYOffsetUm,
                         double(record.Int(Height)),
                         double(upperHeight),
                         double(lowerHeight),
                         double(record.Int(Volume)),
                         10.0 * upperVolume,
                         10.0 * lowerVolume,
                         record.Int(Bridge) == 1};
    JudgeChecks(v, record, services_.resultsSummary, errorTexts_);
}
