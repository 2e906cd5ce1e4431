// The fiducial object's work at the table: moving to a fiducial, scoring and
// training it, teaching its position, finding the fiducial at a display
// point and visiting both fiducials.

#include "engine/cominterfaces/fiducial/CIFiducial.h"

#include "engine/board/legacy/cad/FiducialTypes.h"
#include "engine/cominterfaces/fiducial/FiducialWork.h"
#include "engine/cominterfaces/stage/DisplayToTable.h"
#include "engine/frame/control/Control.h"
#include "engine/frame/startup/GlobalInfo.h"
#include "engine/image/display/BaseDisplay.h"
#include "engine/image/display/ImagePlanes.h"
#include "engine/inspection/legacy/fiducials/FiducialLocation.h"
#include "engine/machineio/legacy/XyCompat.h"
#include "engine/machineio/legacy/XyTable.h"
#include "engine/paste/calibration/PasteScales.h"
#include "platform/com/HResult.h"

#include <cstdlib>
#include <memory>
#include <optional>

using kyv::cad::fiducial_parms;
using kyv::cominterfaces::BoardHasFiducial;
using kyv::cominterfaces::FiducialWork;
using kyv::cominterfaces::IsFiducialNumber;
using kyv::cominterfaces::LogFiducial;
using kyv::cominterfaces::PicturePoint;
using kyv::cominterfaces::PointOnPicture;
using kyv::cominterfaces::TablePoint;

namespace
{

constexpr const char* kTeachingCaller = "COM";
// The pause at the first fiducial of a visit, in which a stop is noticed.
constexpr int kVisitPauseMilliseconds = 500;

// Whether fiducial n's place lies within the search area about the table
// point (table microns: the board's place plus the table's origin).
bool ExpectedNear(FiducialWork& work, int n, TablePoint point)
{
    int x = 0;
    int y = 0;
    geta_fid(work.Scan(), n, &x, &y);
    int originX = 0;
    int originY = 0;
    get_xy_origin(&originX, &originY);
    x += work.Scan().settings.lineOffsetX + originX;
    y += work.Scan().settings.lineOffsetY + originY;
    const kyv::cad::FiducialParms& p = fiducial_parms();
    // The difference is taken in long long so that distant points cannot overflow an int, and the
    // sign of the search size does not matter.
    return std::llabs(static_cast<long long>(point.x) - x) <= std::llabs(p.search_x) &&
           std::llabs(static_cast<long long>(point.y) - y) <= std::llabs(p.search_y);
}

} // namespace

int CIFiducial::GotoFiducial(int fiducialNumber)
{
    FiducialWork work;
    if (!BoardHasFiducial(fiducialNumber))
    {
        LogFiducial("IFiducial::GotoFiducial", "the board has no fiducial %d: nothing moved",
                    fiducialNumber);
        return E_INVALIDARG;
    }
    // By the time the result is tested, the fiducial number has been made current and a new
    // picture asked for, also when the move was refused.
    if (kyv::cominterfaces::MoveToFiducialAndShow(work, Control(), fiducialNumber) < 0)
        return E_FAIL;
    return 0;
}

int CIFiducial::InspectFiducial(int fiducialNumber, bool inspectAlternatives, int* inspectionScore)
{
    // Another number answers 0 and leaves *inspectionScore as the caller set it.
    if (!IsFiducialNumber(fiducialNumber))
        return 0;
    FiducialWork work;
    kyv::cad::FiducialParms& p = fiducial_parms();
    // Stays -1 when there are no alternatives to try.
    int score = -1;
    if (!inspectAlternatives)
    {
        update_corr_parms();
        // Scored at the middle of the picture. This call does not move the table, so the fiducial
        // must already be in view, for instance after GotoFiducial.
        score = kyv::cominterfaces::ScoreInFreshPicture(work, Control(), fiducialNumber, XS / 2,
                                                        YS / 2);
    }
    else
    {
        // Stops at the first alternative that is good enough and leaves it current. With a
        // threshold of 700 and scores of 500 and 720, alternative 1 stays current and 720 is
        // answered. When none reaches the threshold, the last one tried stays current and its
        // score is answered, not the best one.
        for (int alternative = 0; alternative < p.max_fiducial; ++alternative)
        {
            set_alternate_fid_parms(alternative);
            score = kyv::cominterfaces::ScoreInFreshPicture(work, Control(), fiducialNumber, XS / 2,
                                                            YS / 2);
            if (score >= p.fiducial_threshold)
                break;
        }
    }
    p.last_result = score;
    *inspectionScore = score;
    return 0;
}

int CIFiducial::AutoTrain()
{
    FiducialWork work;
    // A failed training is only logged; the call answers 0 all the same.
    if (auto_train_fiducial(XS / 2, YS / 2) < 0)
        LogFiducial("IFiducial::AutoTrain", "%s", "no score measured: the file is not written");
    return 0;
}

int CIFiducial::SetFiducialPosition(int fiducialNumber)
{
    if (!IsFiducialNumber(fiducialNumber))
        return 0;
    FiducialWork work;
    // The file is written only after a successful teaching, but the answer is 0 either way, unlike
    // in SetFiducialAtPoint.
    if (seta_fid(work.Scan(), fiducialNumber, kTeachingCaller) == 0)
        save_fiducial_parms();
    return 0;
}

int CIFiducial::SetFiducialAtPoint(int fiducialNumber, int x, int y)
{
    FiducialWork work;
    // Everything that can refuse the teaching is checked before the table
    // moves.
    if (!BoardHasFiducial(fiducialNumber))
    {
        LogFiducial("IFiducial::SetFiducialAtPoint", "the board has no fiducial %d: nothing taught",
                    fiducialNumber);
        return E_INVALIDARG;
    }
    // Gives the point both as a table position, used here for the move, and as an image position,
    // used by GetFiducialAtPoint for scoring.
    const std::optional<PicturePoint> point = PointOnPicture(x, y);
    if (!point.has_value())
    {
        LogFiducial("IFiducial::SetFiducialAtPoint", "%d, %d is not on the picture: nothing taught",
                    x, y);
        return E_INVALIDARG;
    }
    const TablePoint target = point->table;
    if (xy_move_abs_checked(target.x, target.y) < 0)
    {
        LogFiducial("IFiducial::SetFiducialAtPoint",
                    "the move to %d, %d was refused: nothing taught", target.x, target.y);
        return E_FAIL;
    }
    // The table's own position is what gets taught, so it must have come to rest first.
    wait_xytable();
    if (seta_fid(work.Scan(), fiducialNumber, kTeachingCaller) != 0)
        return E_FAIL;
    save_fiducial_parms();
    return 0;
}

int CIFiducial::GetFiducialAtPoint(int x, int y, int* fiducial)
{
    FiducialWork work;
    const std::optional<PicturePoint> point = PointOnPicture(x, y);
    if (!point.has_value())
        return 0;
    const int count = kyv::cominterfaces::BoardFiducialCount();
    // Scoring needs the tried fiducial to be the current one, so the number is kept here and put
    // back after the loop, also when a match ends it.
    const int saved = fiducial_parms().fiducial_name;
    for (int n = 1; n <= count; ++n)
    {
        // The position test comes first, so only fiducials expected near the point are scored. The
        // table does not move and no new picture is taken.
        if (!ExpectedNear(work, n, point->table))
            continue;
        fiducial_parms().fiducial_name = n;
        update_corr_parms();
        if (measure_fiducial_score(point->image.x, point->image.y) >=
            fiducial_parms().fiducial_threshold)
        {
            *fiducial = n;
            break;
        }
    }
    fiducial_parms().fiducial_name = saved;
    return 0;
}

int CIFiducial::StartVisitingBothFiducials(int* requestId, CRequestGuard& admission)
{
    // Only queues the visit; whether its moves succeed is not part of this answer.
    admission.SubmitAsynch(std::make_unique<CAsynchRequest>(), &CIFiducial::VisitBothFiducials,
                           requestId);
    return 0;
}

void CIFiducial::VisitBothFiducials(CAsynchRequest& request)
{
    // A request without a guard falls back to the program's own control object, which may be null
    // too.
    CControl* control = request.Guard() != nullptr ? request.Guard()->Control() : TheControl();
    {
        // The inner block releases FiducialWork before the pause, so other fiducial calls are not
        // held up for its 500 milliseconds.
        FiducialWork work;
        if (kyv::cominterfaces::MoveToFiducialAndShow(work, control, 1) < 0)
            return;
    }
    // The engineer sees the first fiducial; a stop ends the visit there.
    if (control == nullptr || control->WaitForStopOrKill(false, kVisitPauseMilliseconds) != 0)
        return;
    // Taken anew for the second move. Another call may have changed the current fiducial during
    // the pause, which does no harm because the move sets it to 2.
    FiducialWork work;
    kyv::cominterfaces::MoveToFiducialAndShow(work, control, 2);
}
