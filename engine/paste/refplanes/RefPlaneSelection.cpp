// Which vendor's plane a board gets at its first panel: the forced one, the
// one the panel log recorded, the best match of the fiducial grey
// statistics, or the operator's choice.

#include "engine/frame/control/Control.h"
#include "engine/frame/registry/RootPaths.h"
#include "engine/paste/refplanes/FiducialGreyStatistics.h"
#include "engine/paste/refplanes/RefPlaneManager.h"
#include "platform/paths/Paths.h"

#include <cmath>
#include <fstream>
#include <mutex>

namespace
{

// The operator's answers to the no-reference-plane question.
constexpr int kAnswerReinitialiseTable = 4;
constexpr int kAnswerContinue = 6;
constexpr int kAnswerRelease = 7;
constexpr int kLastSettlingAnswer = 8;

struct MatchValues
{
    long long mean = 0;
    long long median = 0;
    double kurtosis = 0.0;
    double skewness = 0.0;
    double stdDev = 0.0;
};

} // namespace

// Treats the five statistics of all slots as one vector and scores each vendor by the cosine of
// the angle between its vector and the board's. Only direction counts: values (3, 4) against (4,
// 3) give 24 / (5 * 5) = 0.96, a score of 96, and doubling the board's values changes nothing.
int RefPlaneManager::FindBestMatchVendor()
{
    std::ofstream log(kyv::paths::ToNative(MakeRootedPath("log\\Referenceplane.log")),
                      std::ios::app);
    log << "BoardName: " << BoardPath() << "\n";
    const int count = get_fiducial_grey_count();
    double bestScore = 0.0;
    int bestVendor = 0;
    const int vendors = GetVendorCount();
    if (count > 0 && vendors > 0)
    {
        for (int v = 0; v < vendors; ++v)
        {
            double dot = 0.0;
            double vendorNorm = 0.0;
            double boardNorm = 0.0;
            for (int s = 0; s < count; ++s)
            {
                const FiducialGreySlot board = fiducial_grey_slot(s);
                const MatchValues vendor{GetVendorMean(v, s), GetVendorMedian(v, s),
                                         GetVendorKurtosis(v, s), GetVendorSkewness(v, s),
                                         GetVendorStdDev(v, s)};
                // Whole numbers from a file may be large: 64-bit products.
                dot += static_cast<double>(board.medianGrey * vendor.median +
                                           board.meanGrey * vendor.mean) +
                       board.stdDev * vendor.stdDev + board.skewness * vendor.skewness +
                       board.kurtosis * vendor.kurtosis;
                vendorNorm += static_cast<double>(vendor.median) * vendor.median +
                              static_cast<double>(vendor.mean) * vendor.mean +
                              vendor.stdDev * vendor.stdDev + vendor.skewness * vendor.skewness +
                              vendor.kurtosis * vendor.kurtosis;
                boardNorm += static_cast<double>(board.medianGrey) * board.medianGrey +
                             static_cast<double>(board.meanGrey) * board.meanGrey +
                             board.stdDev * board.stdDev + board.skewness * board.skewness +
                             board.kurtosis * board.kurtosis;
            }
            const double ratio = dot / (std::sqrt(boardNorm) * std::sqrt(vendorNorm));
            const double score = 100.0 * ratio;
            // Ties keep the lower index. A vendor whose values are all zero gives 0 / 0, a NaN
            // that fails this comparison, so it cannot win. When nobody scores above 0, vendor 0
            // is returned with score 0.
            if (score > bestScore)
            {
                bestScore = score;
                bestVendor = v;
            }
            // The vendor lines log the bare ratio, such as 0.96, but the final line logs the score
            // times 100.
            log << "Vendor: " << GetVendorName(v) << " Score : " << ratio << "\n";
        }
    }
    // The statistics are used up here; until new ones are collected, another call skips the
    // scoring.
    if (count > 0)
        set_fiducial_grey_count(0);
    log << "Best Match Vendor: " << GetVendorName(bestVendor) << " Score: " << bestScore << "\n";
    // The lock covers only the publishing of the result, not the scan or the log output.
    std::unique_lock lock(mutex_);
    bestScore_ = bestScore;
    closestVendor_ = bestVendor;
    return bestVendor;
}

int RefPlaneManager::AskOperator(int closest)
{
    neighbours_->AskOperator();
    for (;;)
    {
        const int answer = neighbours_->NextOperatorAnswer();
        // Failed, stop and kill leave as exceptions, which also end SelectForPanel before it posts
        // its event.
        if (answer >= 1 && answer <= 3)
            throw static_cast<CControl::WaitOutcome>(answer);
        if (answer == kAnswerReinitialiseTable)
        {
            neighbours_->ReinitialiseTable();
            // Re-initialising the table does not settle the question, so the loop waits again
            // without raising the alarm anew.
            continue;
        }
        if (answer == kAnswerContinue)
        {
            bool chosen = false;
            {
                std::shared_lock lock(mutex_);
                chosen = chosenByOperator_;
            }
            // A plane the operator picked while the question was open stands; otherwise continuing
            // accepts the closest match.
            if (!chosen)
                SetVendor(closest, false);
            neighbours_->SetMachineInUse();
            return 1;
        }
        if (answer == kAnswerRelease)
            return -1;
        // What remains here is 0, 5 and 8: they settle the question without setting a vendor.
        if (answer >= 0 && answer <= kLastSettlingAnswer)
            return 1;
        // Any other answer is none: wait for the next.
    }
}

int RefPlaneManager::SelectForPanel()
{
    // Read before locking, because GetRefThreshold takes mutex_ itself through ProXmlPath.
    const int threshold = GetRefThreshold();
    bool forced = false;
    std::string forcedName;
    {
        std::unique_lock lock(mutex_);
        threshold_ = threshold;
        // A disabled feature counts as success, with no vendor set and no event posted.
        if (!enabled_)
            return 1;
        forced = forced_;
        forcedName = override_;
    }
    int result = -1;
    if (forced)
    {
        // A forced name that matches no vendor is not an error: result stays -1 and the later
        // steps decide.
        const int vendor = FindVendorByName(forcedName);
        if (vendor >= 0)
        {
            SetVendor(vendor, false);
            result = 1;
        }
    }
    const bool underDefaultRoot = neighbours_->UnderDefaultRegistryRoot();
    if (!underDefaultRoot)
    {
        const std::string logged = neighbours_->LoggedReferencePlane();
        const int vendor = logged.empty() ? -1 : FindVendorByName(logged);
        if (vendor >= 0)
        {
            // This runs after the forced choice, so a logged plane that is found replaces it.
            SetVendor(vendor, false);
            result = 1;
        }
    }
    if (result == -1)
    {
        result = 1;
        const int closest = FindBestMatchVendor();
        // The score must exceed the threshold: at a threshold of 90, exactly 90 still asks the
        // operator. Outside the default root the operator is asked whatever the score.
        if (underDefaultRoot && GetBestScore() > static_cast<double>(threshold))
            SetVendor(closest, false);
        else if (AskOperator(closest) == -1)
            return -1;
    }
    neighbours_->PostPlaneSelected();
    return result;
}
