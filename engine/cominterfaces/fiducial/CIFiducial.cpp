// The fiducial object's counts, alternatives, parameters, stretch values and
// the operators' setting; the moves, scores and teaching are in
// FiducialTeaching.cpp.

#include "engine/cominterfaces/fiducial/CIFiducial.h"

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/board/legacy/geometry/PanelGeometry.h"
#include "engine/cominterfaces/fiducial/FiducialWork.h"
#include "engine/frame/legacy/config/OlderConfig.h"
#include "platform/com/HResult.h"

#include <cstdio>
#include <cstdlib>

using kyv::cad::fiducial_parms;
using kyv::cad::FiducialParms;
using kyv::cominterfaces::FiducialWork;
using kyv::cominterfaces::LogFiducial;

namespace
{

// Below this many values a set changes nothing (the interface's S_FALSE).
constexpr std::size_t kStoredFiducialParameters = 17;
constexpr int kFirstFiducial = 1;
// The fiducial editor's field range: larger values would overflow the
// older code's size fitting.
constexpr std::int32_t kFiducialValueLimit = 999999;
// The value of S_FALSE: a success code that tells the caller nothing was changed.
constexpr int kSetFalse = 1;

// Alternatives are numbered from 0, so a count of 4 allows 0 to 3. Call it with FiducialWork held,
// as adding and deleting change the count.
bool IsAlternative(const FiducialParms& p, int alternative)
{
    return alternative >= 0 && alternative < p.max_fiducial;
}

} // namespace

// The fiducial types the board program's fiducial file gives (its "p"
// lines): the placement module's count that the older code hands out.
int CIFiducial::GetFiducialCount(int* fiducialCount)
{
    // Holds the mutex shared by the fiducial bodies until the return. It is a plain std::mutex, so
    // a body that holds one must not call another that makes its own.
    FiducialWork work;
    *fiducialCount = fiducial_parms().max_fiducial;
    return 0;
}

int CIFiducial::GetAlternativeFiducialCount(int* alternativeFiducialCount, CRequestGuard& admission)
{
    *alternativeFiducialCount = 1;
    // Admission comes before FiducialWork, so a refused call never waits for another fiducial
    // body.
    if (!admission.Acquire())
        return 0;
    FiducialWork work;
    *alternativeFiducialCount = fiducial_parms().max_fiducial;
    return 0;
}

int CIFiducial::GetCurrentFiducial(int* currentFiducial, CRequestGuard& admission)
{
    *currentFiducial = kFirstFiducial;
    if (!admission.Acquire())
        return 0;
    FiducialWork work;
    // Read once into a local, so the number tested is the number answered. Anything outside 1 to
    // 3, such as 0, is answered as 1.
    const int current = fiducial_parms().fiducial_name;
    *currentFiducial = kyv::cominterfaces::IsFiducialNumber(current) ? current : kFirstFiducial;
    return 0;
}

int CIFiducial::GetCurrentAlternativeFiducial(int* alternativeFiducial)
{
    FiducialWork work;
    *alternativeFiducial = fiducial_parms().current_fiducial_type;
    return 0;
}

int CIFiducial::SetCurrentAlternativeFiducial(int alternativeFiducial)
{
    FiducialWork work;
    // An ignored index still answers 0; only the log tells of it.
    if (!IsAlternative(fiducial_parms(), alternativeFiducial))
    {
        LogFiducial("IFiducial::SetCurrentAlternativeFiducial",
                    "alternative %d ignored: the board has %d", alternativeFiducial,
                    fiducial_parms().max_fiducial);
        return 0;
    }
    set_alternate_fid_parms(alternativeFiducial);
    return 0;
}

int CIFiducial::AddAlternativeFiducial(int alternativeFiducial)
{
    FiducialWork work;
    FiducialParms& p = fiducial_parms();
    // A full table is refused here because the copy goes into the entry just past the last one.
    if (!IsAlternative(p, alternativeFiducial) || p.max_fiducial >= kyv::cad::kMaxFiducialTypes)
        return 0;
    // With 2 alternatives, entry 0 is copied to entry 2 and the count becomes 3. The count is
    // raised after the copy, so it covers only filled entries.
    copy_fiducial_type(alternativeFiducial, p.max_fiducial);
    ++p.max_fiducial;
    return 0;
}

int CIFiducial::DeleteAlternativeFiducial(int alternativeFiducial)
{
    FiducialWork work;
    FiducialParms& p = fiducial_parms();
    // The last alternative cannot be deleted, so a count of at least 1 stays at least 1.
    if (!IsAlternative(p, alternativeFiducial) || p.max_fiducial <= 1)
        return 0;
    p.max_fiducial = delete_fiducial_type(alternativeFiducial);
    return 0;
}

int CIFiducial::GetFiducialParameters(int alternativeFiducial,
                                      std::vector<std::int32_t>* fiducialParameters)
{
    FiducialWork work;
    // Returns before the clear, so for an unknown alternative the caller's vector keeps its
    // contents.
    if (!IsAlternative(fiducial_parms(), alternativeFiducial))
        return 0;
    fiducialParameters->clear();
    for (int i = 0; i < kyv::cad::kFiducialParameterCount; ++i)
        fiducialParameters->push_back(
            *kyv::cad::fiducial_parameter_address(i, alternativeFiducial));
    return 0;
}

int CIFiducial::SetFiducialParameters(int alternativeFiducial,
                                      const std::vector<std::int32_t>& fiducialParameters)
{
    if (fiducialParameters.size() < kStoredFiducialParameters)
        return kSetFalse;
    // All 17 values are tested before the first is stored, so a refused set leaves no half-changed
    // alternative. Further values are neither tested nor used.
    for (std::size_t i = 0; i < kStoredFiducialParameters; ++i)
    {
        // Widened to 64 bits because the lowest 32-bit value, -2147483648, has no positive
        // counterpart in 32 bits.
        if (std::abs(static_cast<std::int64_t>(fiducialParameters[i])) > kFiducialValueLimit)
        {
            LogFiducial("IFiducial::SetFiducialParameters",
                        "value %d of parameter %zu is beyond +-%d: nothing changed",
                        fiducialParameters[i], i, kFiducialValueLimit);
            return E_INVALIDARG;
        }
    }
    FiducialWork work;
    if (IsAlternative(fiducial_parms(), alternativeFiducial))
    {
        // Elements 17-19 address the LED mode again (element 16): only the
        // first 17 are stored.
        for (std::size_t i = 0; i < kStoredFiducialParameters; ++i)
            *kyv::cad::fiducial_parameter_address(static_cast<int>(i), alternativeFiducial) =
                fiducialParameters[i];
    }
    // The order matters: the parameters are fitted first, so that the fitted ones are applied and
    // written. These calls run even when the alternative does not exist and nothing was stored.
    check_fiducial_parms();
    update_corr_parms();
    save_fiducial_parms();
    return 0;
}

int CIFiducial::GetStretchValues(std::string* UStretch, std::string* VStretch)
{
    FiducialWork work;
    panel_transform transform;
    get_panel_transform(&transform);
    // The largest double has 309 digits before the point; with sign, point, six decimals and the
    // closing zero that is 318 characters. A scale of 1 gives "1.000000".
    char text[400]; // room for any double in "%lf"
    std::snprintf(text, sizeof text, "%lf", transform.x_scale);
    *UStretch = text;
    std::snprintf(text, sizeof text, "%lf", transform.y_scale);
    *VStretch = text;
    return 0;
}

// Reads only the configuration, so it takes no FiducialWork.
int CIFiducial::GetNoFidFailForOperators(int* NoFidFailForOperators)
{
    *NoFidFailForOperators = older_config().noFiducialFailForOperators;
    return 0;
}
